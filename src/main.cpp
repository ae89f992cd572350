#include "forms/seldev.h"
#include "platform/startup.h"

int main(int argc, char *argv[]) {
    return platform::run(argc, argv, [] { forms::SelDev::instance().Show(); });
}
