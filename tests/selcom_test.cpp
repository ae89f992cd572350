/*
 * Tests the port page, which the user reaches through the device page and the file page of the
 * form singletons. The PagesTest fixture's setPorts maps each position in a list of paths to a
 * port number starting at 1. Each test builds simulated devices and paths that are not ports, then
 * clicks through the pages. It checks the ComPort list's texts and item data, which devices are
 * left held, which message forms are loaded, and what the scan writes to standard error. A fresh
 * device choice followed by the file page's hand-over fills the list; Back and Next keep it as it
 * is.
 */
#include "forms/program.h"
#include "forms/selcom.h"
#include "forms/selcom_nocom.h"
#include "forms/selcom_nofreecom.h"
#include "forms/seldev.h"
#include "forms/selfile.h"
#include "platform/mscomm.h"
#include "support/errorof.h"
#include "support/mouse.h"
#include "support/pages.h"
#include "support/simulateddevice.h"
#include "support/standarderror.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include <sys/stat.h>

namespace {

using forms::Program;
using forms::SelCom;
using forms::SelDev;
using forms::SelFile;
using testsupport::click;
using testsupport::errorOf;

class PortPage : public testsupport::PagesTest {
protected:
    // The device choice, then the file page's hand-over to the port page, as a user comes there.
    void chooseDeviceAndGoToPortPage() {
        // Picking the device anew is what makes the following hand-over scan again instead of
        // keeping the old list.
        click(&SelDev::instance().QOR4710(0));
        SelFile::instance().handOver(SelCom::instance());
    }

    // Back to the device page from the port page.
    void backToDevicePage() {
        // Two Backs lead from the port page, through the file page, to the device page.
        click(&SelCom::instance().BackButton(0));
        click(&SelFile::instance().BackButton(0));
    }

    static QStringList entries() {
        // The entry texts, in list order.
        const auto &list = SelCom::instance().ComPort;
        QStringList texts;
        for (int index = 0; index < list.ListCount(); ++index) {
            texts.append(list.List(index));
        }
        return texts;
    }

    static std::vector<int> numbers() {
        // Each entry's item data is its port number.
        const auto &list = SelCom::instance().ComPort;
        std::vector<int> data;
        for (int index = 0; index < list.ListCount(); ++index) {
            data.push_back(list.ItemData(index));
        }
        return data;
    }

    // The programming page's comm, which the port scan also uses to open ports.
    static platform::MSComm &comm() { return Program::instance().MSComm1; }
};

// The parameter is the set of port numbers that get a working device.
class FreePorts : public PortPage, public testing::WithParamInterface<std::set<int>> {};

TEST_P(FreePorts, AreListedInOrderWithTheirNumbersAndNoneIsSelectedOrLeftOpen) {
    const std::set<int> &free = GetParam();
    // The other ports: no entry, a path that names nothing, a FIFO, a file.
    QTemporaryDir folder;
    // A FIFO and a plain file exist on disk but are not serial devices.
    const QString fifo = folder.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile file(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The four kinds of non-port entries: an empty path, a path that names nothing, a FIFO and a
    // plain file.
    const QStringList notPorts{QString(), folder.filePath(QStringLiteral("missing")), fifo,
                               file.fileName()};
    std::vector<std::unique_ptr<SimulatedDevice>> devices;
    QStringList ports;
    QStringList expected;
    for (int port = 1; port <= 16; ++port) {
        if (free.count(port) != 0) {
            devices.push_back(std::make_unique<SimulatedDevice>());
            ports.append(devices.back()->path());
            // The number is right-aligned in a field of 4, so port 3 gives "Com:   3" and every
            // entry has 8 characters.
            expected.append(QStringLiteral("Com:%1").arg(port, 4));
        } else {
            // Port % 4 chooses the kind of non-port entry, so port 5 gets the missing path and
            // port 4 the empty one.
            ports.append(notPorts[port % notPorts.size()]);
        }
    }
    setPorts(ports);

    chooseDeviceAndGoToPortPage();
    auto &selCom = SelCom::instance();
    EXPECT_EQ(entries(), expected);
    // A std::set iterates in ascending order, so this is the ports in list order.
    EXPECT_EQ(numbers(), std::vector<int>(free.begin(), free.end()));
    for (const QString &entry : entries()) {
        EXPECT_EQ(entry.size(), 8);
    }
    // -1 means no entry is selected.
    EXPECT_EQ(selCom.ComPort.ListIndex(), -1);
    EXPECT_EQ(selCom.Tag(), QStringLiteral("1"));
    EXPECT_FALSE(comm().PortOpen());
    for (const auto &device : devices) {
        // The scan releases every device it opened.
        EXPECT_FALSE(device->held()) << device->path().toStdString();
    }
    // The no-free-port message stays unloaded while at least one port is listed.
    EXPECT_FALSE(forms::SelCom_NoFreeCom::isLoaded());
    EXPECT_TRUE(selCom.isVisible());
}

// One sparse set and one with all 16 ports free.
INSTANTIATE_TEST_SUITE_P(Ports, FreePorts,
                         testing::Values(std::set<int>{3, 12},
                                         std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                                       14, 15, 16}));

TEST_F(PortPage, WithoutAFreePortTheMessageShowsAndClosingItScansNoMore) {
    setPorts({});
    chooseDeviceAndGoToPortPage();
    auto &selCom = SelCom::instance();
    EXPECT_EQ(selCom.ComPort.ListCount(), 0);
    EXPECT_EQ(selCom.Tag(), QStringLiteral("1"));
    ASSERT_TRUE(forms::SelCom_NoFreeCom::isLoaded());
    auto &message = forms::SelCom_NoFreeCom::instance();
    EXPECT_TRUE(testsupport::shownCentredOverPortPage(message));

    // A device that appears while the message is up.
    SimulatedDevice arrived;
    setPorts({arrived.path()});
    click(&message.OKButton(0));
    EXPECT_FALSE(forms::SelCom_NoFreeCom::isLoaded());
    // Closing the message activates the page again, yet the list stays empty and the new device is
    // not opened.
    EXPECT_EQ(controls::Form::activeForm(), &selCom) << "its activation ran";
    EXPECT_EQ(selCom.ComPort.ListCount(), 0);
    EXPECT_FALSE(arrived.held());

    // Next with an empty list shows the no-port message and leaves the programming page hidden.
    click(&selCom.NextButton(0));
    EXPECT_TRUE(forms::SelCom_NoCom::isLoaded());
    EXPECT_FALSE(Program::instance().isVisible());
}

TEST_F(PortPage, APortHeldByAnotherProgramIsLeftOutAndStaysItsOwn) {
    SimulatedDevice first;
    SimulatedDevice held;
    SimulatedDevice third;
    held.setHeldElsewhere(true);
    setPorts({first.path(), held.path(), third.path()});

    chooseDeviceAndGoToPortPage();
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Com:   1"), QStringLiteral("Com:   3")}));
    // The free ports keep their numbers, 1 and 3, after 2 is left out.
    EXPECT_EQ(numbers(), (std::vector<int>{1, 3}));
    // The scan leaves another program's hold on the device in place.
    EXPECT_TRUE(held.held());
    EXPECT_FALSE(first.held());
    EXPECT_FALSE(third.held());
}

TEST_F(PortPage, BackAndNextKeepListAndSelectionUntilANewDeviceChoice) {
    SimulatedDevice first;
    SimulatedDevice second;
    setPorts({first.path(), second.path()});
    chooseDeviceAndGoToPortPage();
    auto &selCom = SelCom::instance();
    // Selects the second entry, port 2.
    selCom.ComPort.setListIndex(1);
    // A scan from now on would find the first port busy.
    first.setHeldElsewhere(true);
    const QStringList scanned = entries();

    click(&selCom.NextButton(0));
    EXPECT_TRUE(Program::instance().isVisible());
    EXPECT_FALSE(selCom.isVisible());
    click(&Program::instance().BackButton(0));
    EXPECT_TRUE(selCom.isVisible());
    EXPECT_EQ(entries(), scanned);
    EXPECT_EQ(selCom.ComPort.ListIndex(), 1);

    click(&selCom.BackButton(0));
    // Handing over again without a new device choice keeps the list and the selection.
    SelFile::instance().handOver(selCom);
    EXPECT_EQ(entries(), scanned);
    EXPECT_EQ(selCom.ComPort.ListIndex(), 1);

    backToDevicePage();
    chooseDeviceAndGoToPortPage();
    // After a new device choice the list is rescanned, so only port 2 is listed and nothing is
    // selected.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Com:   2")});
    EXPECT_EQ(selCom.ComPort.ListIndex(), -1);
}

TEST_F(PortPage, NextWithoutASelectionAsksForOneAndStillResetsTheProgrammingPage) {
    SimulatedDevice device;
    setPorts({device.path()});
    chooseDeviceAndGoToPortPage();
    auto &selCom = SelCom::instance();
    auto &program = Program::instance();
    // Sets a tag on the programming page so the test can see Next reset it to "0".
    program.setTag(QStringLiteral("1"));

    click(&selCom.NextButton(0));
    EXPECT_EQ(program.Tag(), QStringLiteral("0"));
    ASSERT_TRUE(forms::SelCom_NoCom::isLoaded());
    EXPECT_TRUE(testsupport::shownCentredOverPortPage(forms::SelCom_NoCom::instance()));
    EXPECT_TRUE(selCom.isVisible());
    EXPECT_FALSE(program.isVisible());
    // Only NextButton(0) shows, as before the click.
    EXPECT_TRUE(selCom.NextButton(0).Visible());
    EXPECT_FALSE(selCom.NextButton(1).Visible());
}

TEST_F(PortPage, TheChosenPortsDeviceGoneMeanwhileFailsToOpenAndNoOtherTakesItsNumber) {
    SimulatedDevice first;
    auto chosen = std::make_unique<SimulatedDevice>();
    setPorts({first.path(), chosen->path()});
    chooseDeviceAndGoToPortPage();
    auto &selCom = SelCom::instance();
    selCom.ComPort.setListIndex(1);

    SimulatedDevice added;
    // Port 2's position now names the first device, and the chosen device is then destroyed.
    setPorts({added.path(), first.path()});
    chosen.reset();

    comm().setCommPort(selCom.ComPort.ItemData(selCom.ComPort.ListIndex()));
    comm().setSettings(QStringLiteral("115200,n,8,1"));
    // Opening port 2 fails with PortAbsent, and neither remaining device is held, so the open does
    // not follow the new list to another device.
    EXPECT_EQ(errorOf([] { comm().setPortOpen(true); }), platform::errors::PortAbsent);
    EXPECT_FALSE(comm().PortOpen());
    EXPECT_FALSE(first.held());
    EXPECT_FALSE(added.held());

    backToDevicePage();
    chooseDeviceAndGoToPortPage();
    // A new device choice rescans and lists both devices under the new numbering.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Com:   1"), QStringLiteral("Com:   2")}));
}

// The page only leaves a failing port out: its reason goes to standard error, one line a
// port, for ports that have a device; a number without one is no failure.
TEST_F(PortPage, EachListedPortThatFailsToOpenWritesOneLineWithItsReason) {
    SimulatedDevice free;
    SimulatedDevice held;
    held.setHeldElsewhere(true);
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString missing = folder.filePath(QStringLiteral("missing"));
    // These are ports 1 to 5. Port 3 is the empty entry, which has no device and writes nothing.
    setPorts({free.path(), held.path(), QString(), fifo, missing});
    const testsupport::StandardErrorCapture standardError;

    chooseDeviceAndGoToPortPage();

    EXPECT_EQ(entries(), QStringList{QStringLiteral("Com:   1")});
    EXPECT_FALSE(forms::SelCom_NoFreeCom::isLoaded());
    const QStringList lines = standardError.lines();
    const struct {
        int port;
        QString device;
        const char *reason;
    } expected[] = {{2, held.path(), "is in use"},
                    {4, QFileInfo(fifo).canonicalFilePath(), "is not a serial device"},
                    {5, missing, "does not exist"}};
    // On a count mismatch, the captured lines are printed.
    ASSERT_EQ(lines.size(), std::size(expected)) << lines.join(QLatin1Char('\n')).toStdString();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const QString port =
            QStringLiteral("Port %1 (%2)").arg(expected[i].port).arg(expected[i].device);
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("pellatin: ")));
        // Each line names the port number and device path, then the reason.
        EXPECT_TRUE(lines[i].contains(port + QLatin1Char(' ') + QLatin1String(expected[i].reason)))
            << lines[i].toStdString();
    }
}

TEST_F(PortPage, AScanWhereEveryListedPortOpensWritesNothing) {
    SimulatedDevice first;
    SimulatedDevice second;
    setPorts({first.path(), QString(), second.path()});
    const testsupport::StandardErrorCapture standardError;

    chooseDeviceAndGoToPortPage();

    // The empty entry at position 2 is skipped without a line, and the numbers keep their
    // positions.
    EXPECT_EQ(numbers(), (std::vector<int>{1, 3}));
    EXPECT_EQ(standardError.lines(), QStringList());
}

// The port is open while its entry is added, and the line is put back as it was
// when it closes, so the line is read then.
TEST_F(PortPage, AScanOpensThePortsWithTheSettingsLeftByTheLastRun) {
    SimulatedDevice device;
    setPorts({device.path()});
    int speedWhileOpen = 0;
    // Records the device's line speed at the moment an entry is inserted, while the scan still has
    // that port open.
    const QMetaObject::Connection listed =
        QObject::connect(SelCom::instance().ComPort.model(), &QAbstractItemModel::rowsInserted,
                         [&] { speedWhileOpen = device.line().speed; });

    chooseDeviceAndGoToPortPage();
    // The first scan opens at 9600.
    EXPECT_EQ(speedWhileOpen, 9600);

    // Leaves 115200 on the comm, as a run would, before the next scan.
    comm().setSettings(QStringLiteral("115200,n,8,1"));
    backToDevicePage();
    chooseDeviceAndGoToPortPage();
    EXPECT_EQ(speedWhileOpen, 115200);
    // Closing puts the device's line back as it was, and the comm's settings stay as the scan
    // found them.
    EXPECT_EQ(comm().Settings(), QStringLiteral("115200,n,8,1"));
    // Disconnects so that the lambda, which captures locals, cannot run after the test.
    QObject::disconnect(listed);
}

} // namespace
