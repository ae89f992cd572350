#include "platform/startup.h"
#include "shell/seldev.h"

int main(int argc, char *argv[]) {
    return platform::run(argc, argv, [] { shell::SelDev::instance().Show(); });
}
