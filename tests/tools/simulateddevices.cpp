// Simulated devices for a test that drives the program from outside:
//   simulateddevices <count>
// prints the pseudo-terminal of each device on a line of its own, then takes one
// command a line on standard input and answers each with a line starting "ok"
// (or "error: ..."). Devices are numbered from 1; bytes are percent-encoded.
//   answer <device> <trigger> <reply>   sends reply each time trigger has arrived
//   rate <device> <bytes per second>    reads no faster than that; 0: as fast as bytes come
//   vanish <device>                     closes the line like a pulled adapter
//   vanishafter <device> <count>        ... once count bytes have arrived
//   line <device>                       "ok <speed> <data bits><parity><stop bits>" as
//                                       the line stood when the last bytes arrived
//   save <device> <file>                writes every byte received so far to file
// The devices go at the end of input.
#include "support/simulateddevice.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Devices = std::vector<std::unique_ptr<SimulatedDevice>>;

QByteArray decoded(const std::string &word) {
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(word));
}

SimulatedDevice &deviceNamed(const Devices &devices, std::istream &words) {
    std::size_t number = 0;
    if (!(words >> number) || number < 1 || number > devices.size()) {
        throw std::invalid_argument("no such device");
    }
    return *devices[number - 1];
}

std::string word(std::istream &words) {
    std::string text;
    if (!(words >> text)) {
        throw std::invalid_argument("a word is missing");
    }
    return text;
}

std::string run(const Devices &devices, const std::string &command) {
    std::istringstream words(command);
    const std::string verb = word(words);
    SimulatedDevice &device = deviceNamed(devices, words);
    if (verb == "answer") {
        const QByteArray trigger = decoded(word(words));
        device.answer(trigger, {decoded(word(words))});
    } else if (verb == "rate") {
        device.setReadRate(std::stoi(word(words)));
    } else if (verb == "vanish") {
        device.vanish();
    } else if (verb == "vanishafter") {
        device.vanishAfter(std::stoll(word(words)));
    } else if (verb == "line") {
        const SimulatedDevice::Line line = device.lineOnArrival();
        std::ostringstream reply;
        reply << ' ' << line.speed << ' ' << line.dataBits << line.parity << line.stopBits;
        return reply.str();
    } else if (verb == "save") {
        QFile file(QString::fromStdString(word(words)));
        if (!file.open(QIODevice::WriteOnly) || file.write(device.received()) < 0) {
            throw std::runtime_error(file.errorString().toStdString());
        }
    } else {
        throw std::invalid_argument("unknown command " + verb);
    }
    return {};
}

} // namespace

int main(int argc, char *argv[]) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 0;
    if (count < 1) {
        std::fprintf(stderr, "usage: simulateddevices <count>\n");
        return 2;
    }
    Devices devices;
    for (int i = 0; i < count; ++i) {
        devices.push_back(std::make_unique<SimulatedDevice>());
        std::cout << devices.back()->path().toStdString() << '\n';
    }
    std::cout.flush();
    std::string command;
    while (std::getline(std::cin, command)) {
        try {
            const std::string result = run(devices, command);
            std::cout << "ok" << result << std::endl;
        } catch (const std::exception &error) {
            std::cout << "error: " << error.what() << std::endl;
        }
    }
    return 0;
}
