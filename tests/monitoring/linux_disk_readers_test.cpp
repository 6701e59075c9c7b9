/*
 * Tests of the Linux disk readers against a MachineFixture, a built sys and proc tree.
 * physicalDisksHolding resolves a folder through partitions, mapped devices and mount sources to
 * the physical disks under it. readDiskHealth turns those disks into a model name, a medium type
 * and kernel error counts, and adds SMART figures when given a lookup. Capacity is checked with
 * injected volume figures and once against the real file system. The UDisks2 tests run a
 * FakeUDisks2 on the session bus and also check that the bus is queried only from a worker thread.
 */
#include "fake_udisks2.h"
#include "machine_fixture.h"
#include "monitoring/linux_disk_readers.h"
#include "monitoring/linux_machine_readers.h"
#include "monitoring/refresh_derivations.h"

#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include "support/eventually.h"

#include <functional>

namespace {

QStringList namesOf(const QList<PhysicalDisk>& disks) {
    QStringList names;
    for (const PhysicalDisk& disk : disks)
        names.append(disk.name);
    return names;
}

// --- which disk holds the home folder, and what it is ---

TEST(LinuxHomeDiskTest, Layouts) {
    using Build = std::function<void(MachineFixture&, const QString& home)>;
    // One SATA disk with two partitions, shared by the first case.
    const auto sata = [](MachineFixture& m) {
        m.addDisk("sda", {.model = "Samsung SSD 870 EVO 1TB", .vendor = "ATA"});
        m.addPartition("sda", "sda1");
        m.addPartition("sda", "sda2");
    };
    const struct {
        const char* name;
        Build build;
        // Expected names of the physical disks under the home folder, in the order returned.
        QStringList disks;
        std::optional<QString> deviceName;
        std::optional<QString> mediumType;
    } cases[] = {
        {"partitioned SATA disk, another disk first by name",
         [&](MachineFixture& m, const QString& home) {
             // nvme0n1 comes first by name but holds nothing, so only sda may be reported.
             m.addDisk("nvme0n1", {.model = "Not The Home Disk"});
             sata(m);
             m.holdFolderOn(home, "sda2");
         },
         {"sda"}, "Samsung SSD 870 EVO 1TB", "Solid State"},
        {"NVMe partition: solid state whatever the queue says",
         [](MachineFixture& m, const QString& home) {
             // The queue claims rotational, but an NVMe disk is still reported as solid state.
             m.addDisk("nvme0n1", {.model = "WDC PC SN730 SDBQNTY-512G", .rotational = 1});
             m.addPartition("nvme0n1", "nvme0n1p3");
             m.holdFolderOn(home, "nvme0n1p3");
         },
         {"nvme0n1"}, "WDC PC SN730 SDBQNTY-512G", "Solid State"},
        {"NVMe namespace of a subsystem: the controller's model",
         [](MachineFixture& m, const QString& home) {
             // The model comes from the controller's file, with trailing spaces and newline
             // trimmed.
             m.addDisk("nvme1n1", {.deviceFiles = {{"nvme1/model", "Samsung SSD 990 PRO 2TB  \n"}}});
             m.holdFolderOn(home, "nvme1n1");
         },
         {"nvme1n1"}, "Samsung SSD 990 PRO 2TB", "Solid State"},
        {"virtio disk without partitions",
         [](MachineFixture& m, const QString& home) {
             // No model file exists; the name comes from the virtio modalias and vendor, and
             // rotational = 1 gives "Rotational".
             m.addDisk("vda", {.rotational = 1,
                               .deviceFiles = {{"modalias", "virtio:d00000002v00001AF4\n"}, {"vendor", "0x1af4\n"}}});
             m.holdFolderOn(home, "vda");
         },
         {"vda"}, "VirtIO Block Device", "Rotational"},
        {"SD card",
         [](MachineFixture& m, const QString& home) {
             // An SD card's name file gives its model.
             m.addDisk("mmcblk0", {.deviceFiles = {{"name", "SD64G\n"}, {"type", "SD\n"}}});
             m.addPartition("mmcblk0", "mmcblk0p2");
             m.holdFolderOn(home, "mmcblk0p2");
         },
         {"mmcblk0"}, "SD64G", "Solid State"},
        {"USB disk: vendor and model",
         [](MachineFixture& m, const QString& home) {
             // For a USB disk the vendor is put in front of the model.
             m.addDisk("sdb", {.model = "Extreme 55AE", .usb = true, .vendor = "SanDisk"});
             m.addPartition("sdb", "sdb1");
             m.holdFolderOn(home, "sdb1");
         },
         {"sdb"}, "SanDisk Extreme 55AE", "Solid State"},
        {"LUKS on LVM over two disks",
         [](MachineFixture& m, const QString& home) {
             m.addDisk("sda", {.model = "ST2000DM008-2FR102", .rotational = 1, .vendor = "ATA"});
             m.addPartition("sda", "sda3");
             m.addDisk("nvme0n1", {.model = "KINGSTON SNV2S1000G"});
             m.addPartition("nvme0n1", "nvme0n1p1");
             // dm-1 sits on dm-0, which spans one partition on each disk, so both disks are found.
             // The name and medium come from nvme0n1, listed first.
             m.addMapped("dm-0", "vg-home", {"sda3", "nvme0n1p1"});
             m.addMapped("dm-1", "luks-5f1c", {"dm-0"});
             m.holdFolderOn(home, "dm-1");
         },
         {"nvme0n1", "sda"}, "KINGSTON SNV2S1000G", "Solid State"},
        {"btrfs: the mount's source device",
         [](MachineFixture& m, const QString&) {
             m.addDisk("sdz", {.model = "CT1000MX500SSD1", .vendor = "ATA"});
             m.addPartition("sdz", "sdz3");
             // No folder is placed on a device here. The disk is found through the source
             // /dev/sdz3 that mountinfo gives for "/".
             m.write("proc/self/mountinfo", "22 1 0:27 /@ / rw,relatime shared:1 - btrfs /dev/sdz3 rw,ssd\n"
                                            "23 22 0:5 / /dev rw shared:2 - devtmpfs udev rw\n");
         },
         {"sdz"}, "CT1000MX500SSD1", "Solid State"},
        {"mount source under /dev/mapper",
         [](MachineFixture& m, const QString&) {
             m.addDisk("sdy", {.model = "WDC WD40EFRX", .rotational = 1});
             m.addPartition("sdy", "sdy1");
             m.addMapped("dm-2", "kdtest-root", {"sdy1"});
             // The source is a /dev/mapper name, resolved through the mapped device to sdy1 and
             // then to sdy.
             m.write("proc/self/mountinfo", "22 1 0:27 / / rw - xfs /dev/mapper/kdtest-root rw\n");
         },
         {"sdy"}, "WDC WD40EFRX", "Rotational"},
        {"home in memory",
         [](MachineFixture& m, const QString&) {
             m.addDisk("sda", {.model = "Some Disk"});
             // A tmpfs root has no disk beneath it, so no disk, name or medium is reported.
             m.write("proc/self/mountinfo", "22 1 0:27 / / rw - tmpfs tmpfs rw\n");
         },
         {}, std::nullopt, std::nullopt},
        {"loop device",
         [](MachineFixture& m, const QString& home) {
             // A device marked as not hardware is left out, so nothing is reported.
             m.addDisk("loop0", {.hardware = false});
             m.holdFolderOn(home, "loop0");
         },
         {}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // A fresh fixture and home folder per case, so no case sees another's disks.
        MachineFixture m;
        QTemporaryDir home;
        c.build(m, home.path());
        const QList<PhysicalDisk> disks = physicalDisksHolding(home.path(), m.sys(), m.proc());
        EXPECT_EQ(namesOf(disks), c.disks) << c.name;
        // No SMART lookup is given, so only sys-derived figures are tested here.
        const DiskHealthSnapshot health = readDiskHealth(disks, false, {});
        EXPECT_EQ(health.deviceName, c.deviceName) << c.name;
        EXPECT_EQ(health.mediumType, c.mediumType) << c.name;
        // The description depends only on whether any physical disk was found.
        EXPECT_EQ(health.sourceDescription, c.disks.isEmpty() ? "Volume health signals only"
                                                               : "IORegistry physical disk signals")
            << c.name;
        for (const PhysicalDisk& disk : disks)
            EXPECT_EQ(disk.deviceNumber, m.deviceNumber(disk.name)) << c.name;
    }
}

TEST(LinuxHomeDiskTest, KernelTimeoutsCountAsRetriesAndErrorCountsStayOut) {
    MachineFixture m;
    QTemporaryDir home;
    // The counts are hexadecimal: 0x1a is 26 timeouts on sda and 0 on sdb, summed across the md0
    // members to 26 read retries.
    m.addDisk("sda", {.deviceFiles = {{"iotmo_cnt", "0x1a\n"}, {"ioerr_cnt", "0x2f\n"}}});
    m.addDisk("sdb", {.deviceFiles = {{"iotmo_cnt", "0x0\n"}, {"ioerr_cnt", "0x3\n"}}});
    m.addMapped("md0", "", {"sda", "sdb"});
    m.holdFolderOn(home.path(), "md0");
    const DiskHealthSnapshot h = readDiskHealth(physicalDisksHolding(home.path(), m.sys(), m.proc()), false, {});
    EXPECT_EQ(h.readRetries, 26u);
    EXPECT_FALSE(h.writeRetries);
    // ioerr_cnt also counts SMART queries answered with a check condition.
    EXPECT_FALSE(h.readErrors);
    EXPECT_FALSE(h.writeErrors);

    // NVMe and virtio disks keep no such count: absent, not 0.
    MachineFixture nvme;
    nvme.addDisk("nvme0n1", {});
    nvme.holdFolderOn(home.path(), "nvme0n1");
    // With no such counter file, the field stays unset rather than 0.
    EXPECT_FALSE(readDiskHealth(physicalDisksHolding(home.path(), nvme.sys(), nvme.proc()), false, {}).readRetries);
}

// --- capacity as df gives it ---

TEST(LinuxDiskCapacityTest, RootReserveIsNeitherUsedNorAvailable) {
    MachineFixture m;
    QTemporaryDir home;
    // 1000 GiB with 5 % reserved for root: 240 used, 710 available to the
    // user, 760 free counting the reserve. df: 240 / 950 → 26 %.
    constexpr quint64 GiB = 1ull << 30;
    // The lambda stands in for the file-system query; the figures are total, free, available and
    // read-only.
    DiskReaderSources sources{home.path(), m.sys(), m.proc(),
                              [](const QString&) { return VolumeFigures{1000 * GiB, 760 * GiB, 710 * GiB, false}; },
                              {}};
    const DiskCapacity c = readDiskCapacity(sources);
    EXPECT_EQ(c.totalBytes, 1000 * GiB);
    EXPECT_EQ(c.availableBytes, 710 * GiB);
    EXPECT_EQ(c.usedBytes, 240 * GiB);
    EXPECT_EQ(c.health.isVolumeReadOnly, false);
    // 240 used of 950 usable is 25.3 %, reported as 26, and free is the remaining 74.
    EXPECT_EQ(c.usedPercent(), 26);
    EXPECT_EQ(c.healthAssessment().freePercent, 74);
    SystemSnapshot sample;
    sample.diskCapacity = c;
    // The dashboard's trend sample uses the same percentage as the capacity.
    EXPECT_EQ(dashboardTrendSample(sample, CodexQuotaSnapshot::placeholder()).diskUsedPercent, 26);

    // A volume that cannot be queried yields zeros, keeps the health part, and gives 0 % rather
    // than dividing by zero.
    sources.volume = [](const QString&) { return std::nullopt; };
    const DiskCapacity unreadable = readDiskCapacity(sources);
    EXPECT_EQ(unreadable, (DiskCapacity{0, 0, unreadable.health, std::nullopt}));
    EXPECT_FALSE(unreadable.health.isVolumeReadOnly);
    EXPECT_EQ(unreadable.usedPercent(), 0);
}

TEST(LinuxDiskCapacityTest, RealVolumeOfAFolder) {
    QTemporaryDir home;
    // A real query on the temporary folder: available never exceeds free and free never exceeds
    // total.
    const auto figures = readVolumeFigures(home.path());
    ASSERT_TRUE(figures);
    EXPECT_GT(figures->totalBytes, 0u);
    EXPECT_LE(figures->availableBytes, figures->freeBytes);
    EXPECT_LE(figures->freeBytes, figures->totalBytes);
    // A missing folder gives no figures instead of zeros.
    EXPECT_FALSE(readVolumeFigures("/nonexistent/home/folder"));
}

// --- SMART state through UDisks2 ---

class UDisks2HealthTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipped rather than failed when no session bus is reachable.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "needs a session bus (scripts/test runs the tests under dbus-run-session)";
        m.addDisk("sda", {});
    }

    // Only a stalled service ever waits this long, never a busy machine.
    static constexpr int kTimeoutMs = kTestDeadlineMs;
    static DriveSmartLookup sessionBusLookup(const QString& service) {
        // Asks the given bus name for the drive with this device number, waiting at most
        // kTimeoutMs.
        return [service](quint64 number) {
            return UDisks2::driveSmart(QDBusConnection::sessionBus(), service, number, kTimeoutMs);
        };
    }
    QList<PhysicalDisk> disks() const {
        // One hand-built entry for sda, so these tests do not depend on folder resolution.
        return {{m.sys() + QStringLiteral("/block/sda"), QStringLiteral("sda"), m.deviceNumber("sda")}};
    }

    MachineFixture m;
};

TEST_F(UDisks2HealthTest, DriveTable) {
    using Drive = FakeUDisks2::Drive;
    const quint64 sda = m.deviceNumber("sda");
    const QVariantMap nvmeHealthy{{"SmartUpdated", QVariant::fromValue(quint64(1765900000))},
                                  {"SmartCriticalWarning", QStringList()},
                                  {"SmartTemperature", QVariant::fromValue(quint16(310))},
                                  {"SmartPowerOnHours", QVariant::fromValue(quint64(4000))}};
    QVariantMap nvmeSpare = nvmeHealthy;
    nvmeSpare["SmartCriticalWarning"] = QStringList{"spare"};
    QVariantMap nvmeHot = nvmeHealthy;
    nvmeHot["SmartCriticalWarning"] = QStringList{"temperature"};
    QVariantMap unsupported = FakeUDisks2::ataSmart(false, -1, -1);
    unsupported["SmartSupported"] = false;
    unsupported["SmartEnabled"] = false;
    unsupported["SmartUpdated"] = QVariant::fromValue(quint64(0));
    QVariantMap switchedOff = FakeUDisks2::ataSmart(true, 5);
    switchedOff["SmartEnabled"] = false;

    using L = DiskHealthLevel;
    const struct {
        const char* name;
        std::optional<Drive> drive; // absent: no service on the bus
        std::optional<bool> capable;
        std::optional<bool> failing;
        std::optional<quint64> readErrors;
        // Free space, writability and missing kernel counts are the same for every row. The rows
        // show a healthy drive at 95 and a drive without SMART figures at 85.
        qint64 score; // 50 % free, writable, no kernel counts (−5)
        L level;
    } cases[] = {
        {"healthy", Drive{"sda", sda, FakeUDisks2::ataSmart(false, 0)}, true, false, 0, 95, L::good},
        {"failing", Drive{"sda", sda, FakeUDisks2::ataSmart(true, 0)}, true, true, 0, 50, L::atRisk},
        {"bad sectors", Drive{"sda", sda, FakeUDisks2::ataSmart(false, 3)}, true, false, 3, 65, L::attention},
        {"many bad sectors", Drive{"sda", sda, FakeUDisks2::ataSmart(false, 40)}, true, false, 40, 50, L::atRisk},
        {"failing attribute", Drive{"sda", sda, FakeUDisks2::ataSmart(false, 0, 1)}, true, true, 0, 50, L::atRisk},
        {"no SMART", Drive{"sda", sda}, std::nullopt, std::nullopt, std::nullopt, 85, L::good},
        {"SMART unsupported", Drive{"sda", sda, unsupported}, false, std::nullopt, std::nullopt, 85, L::good},
        {"SMART switched off", Drive{"sda", sda, switchedOff}, true, std::nullopt, std::nullopt, 85, L::good},
        {"another disk's drive", Drive{"sdb", sda + 16, FakeUDisks2::ataSmart(true, 9)}, std::nullopt,
         std::nullopt, std::nullopt, 85, L::good},
        {"NVMe healthy", Drive{"nvme0", sda, std::nullopt, nvmeHealthy, 0}, true, false, 0, 95, L::good},
        {"NVMe spare used up", Drive{"nvme0", sda, std::nullopt, nvmeSpare, 2}, true, true, 2, 20, L::atRisk},
        {"NVMe running hot", Drive{"nvme0", sda, std::nullopt, nvmeHot, 0}, true, false, 0, 95, L::good},
        {"NVMe never read", Drive{"nvme0", sda, std::nullopt, QVariantMap{}, 0}, std::nullopt, std::nullopt,
         std::nullopt, 85, L::good},
        {"service absent", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 85, L::good},
    };
    for (const auto& c : cases) {
        // The fake lives only for its row and is destroyed at the end of each pass.
        std::optional<FakeUDisks2> service;
        if (c.drive) {
            service.emplace(QList<Drive>{*c.drive});
            ASSERT_TRUE(service->start()) << c.name;
        }
        // Without a fake, the lookup asks the default UDisks2 name. The row expects no SMART
        // figures from it.
        const QString serviceName = service ? service->serviceName() : QString::fromLatin1(UDisks2::kService);
        // 1000 total and 500 available give the 50 % free that every expected score assumes.
        DiskCapacity capacity{1000, 500, readDiskHealth(disks(), false, sessionBusLookup(serviceName))};
        const DiskHealthSnapshot& h = capacity.health;
        EXPECT_EQ(h.smartCapable, c.capable) << c.name;
        EXPECT_EQ(h.smartFailing, c.failing) << c.name;
        EXPECT_EQ(h.readErrors, c.readErrors) << c.name;
        EXPECT_FALSE(h.writeErrors) << c.name;
        EXPECT_EQ(capacity.healthAssessment().score, c.score) << c.name;
        EXPECT_EQ(capacity.healthAssessment().level, c.level) << c.name;
        if (service) {
            // Read-only calls; nothing that would refresh the data or ask
            // the user for authorization.
            for (const QString& call : service->calls())
                EXPECT_TRUE(call == "org.freedesktop.DBus.ObjectManager.GetManagedObjects" ||
                            call == "org.freedesktop.UDisks2.NVMe.Controller.SmartGetAttributes")
                    << c.name << ": " << call.toStdString();
        }
    }
}

TEST_F(UDisks2HealthTest, AskedOnlyOffTheMainThread) {
    FakeUDisks2 service({{"sda", m.deviceNumber("sda"), FakeUDisks2::ataSmart(false, 0)}});
    ASSERT_TRUE(service.start());
    QTemporaryDir home;
    m.holdFolderOn(home.path(), "sda");
    LinuxMachineRoots roots{m.proc(), m.sys(), home.path(), QDBusConnection::sessionBus(), service.serviceName(), {}};
    // Sources built as the application would be, pointed at the fake service.
    const SystemMonitor::Sources sources = linuxMachineSources(roots);

    // The launch sample is taken on the main thread: no waiting on the bus.
    EXPECT_FALSE(sources.diskCapacityProvider().health.smartCapable);
    // The fake's log proves the bus was not touched from the main thread.
    EXPECT_TRUE(service.calls().isEmpty());

    // Run on a pool thread, the same provider does query the fake and reports its healthy drive.
    const DiskCapacity onWorker = QtConcurrent::run(sources.diskCapacityProvider).result();
    EXPECT_EQ(onWorker.health.smartCapable, true);
    EXPECT_EQ(onWorker.health.smartFailing, false);
    EXPECT_EQ(onWorker.health.readErrors, 0u);
}

} // namespace
