/*
 * Times the port page's activation scan over sixteen simulated ports. SixteenPorts creates the
 * devices and passes the port list to setPorts, and portScan activates the SelCom page repeatedly.
 * After the loop it checks that the page's list holds exactly the free ports. main starts Qt,
 * offscreen unless a platform is set, before any benchmark runs.
 */
#include "forms/program.h"
#include "forms/selcom.h"
#include "support/simulateddevice.h"
#include "support/standarderror.h"

#include <QApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Ports 1 to 16 in turn free, held by another program and absent (no entry, or a
// device path that names nothing).
class SixteenPorts {
public:
    SixteenPorts() {
        QStringList ports;
        for (int port = 1; port <= 16; ++port) {
            // Ports 1, 4, 7, 10, 13 and 16 are free, so six are listed. Ports 2, 5, 8, 11 and 14
            // are held. Of the absent ports, 6 and 12 have no entry, and 3, 9 and 15 name device
            // paths that do not exist.
            switch (port % 3) {
            case 1:
                m_devices.push_back(std::make_unique<SimulatedDevice>());
                ports.append(m_devices.back()->path());
                ++m_free;
                break;
            case 2:
                m_devices.push_back(std::make_unique<SimulatedDevice>());
                m_devices.back()->setHeldElsewhere(true);
                ports.append(m_devices.back()->path());
                break;
            default:
                ports.append(port % 2 == 0 ? QString()
                                           : QStringLiteral("/dev/ttyGONE%1").arg(port));
            }
        }
        setPorts(ports);
    }

    int free() const { return m_free; }

private:
    std::vector<std::unique_ptr<SimulatedDevice>> m_devices;
    int m_free = 0;
};

void portScan(benchmark::State &state) {
    const SixteenPorts ports;
    // Each scan writes a line for every held or missing port; they would bury the figures.
    const testsupport::StandardErrorCapture lines;
    auto &selCom = forms::SelCom::instance();
    forms::Program::instance();
    for (auto _ : state) {
        // The tag is set back to "0" before every activation, so each iteration starts from the
        // same tag.
        selCom.setTag(QStringLiteral("0"));
        selCom.Form_Activate();
    }
    // The check runs once after the loop, against the last scan's list.
    if (selCom.ComPort.ListCount() != ports.free()) {
        state.SkipWithError("the scan did not list the free ports");
    }
}

} // namespace

// Measured by wall clock rather than CPU time.
BENCHMARK(portScan)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char *argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
