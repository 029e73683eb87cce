// Loading the plug-in through the toolkit: scan, open, the one exported entry, and the
// messages that need no card (identify, version check, numbers without an action).
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "driver_fixture.h"

namespace drivertest {
namespace {

// The direct dlopen below needs the full file name, while the toolkit's open calls take the folder
// and the name "Brenlok" separately.
std::string PluginPath() { return std::string(kPluginFolder) + "/libbrenlok.so"; }

using PluginLoadTest = ToolkitFixture;

TEST_F(PluginLoadTest, ScanFindsTheSimulatedCardOnlyWhenAskedFor) {
  cardkit::PciScanResult scan;
  // Cleared first, so a value inherited from the environment cannot make the card appear.
  unsetenv(cardsim::kSimCardVariable);
  ASSERT_EQ(cardkit::PciScanDevices(cardkit::kMotionCardVendor, cardkit::kMotionCardDevice,
                                    &scan),
            kKpStatusOk);
  EXPECT_EQ(scan.deviceCount, 0u);
  EXPECT_EQ(cardkit::SimulatedCard(), nullptr);

  setenv(cardsim::kSimCardVariable, "1", 1);
  // The variable stays set, so this count of zero and the one card found just below differ only in
  // the vendor and device asked for.
  ASSERT_EQ(cardkit::PciScanDevices(0x1307, 0x14, &scan), kKpStatusOk);
  EXPECT_EQ(scan.deviceCount, 0u) << "no DIO board is simulated";
  ASSERT_EQ(cardkit::PciScanDevices(cardkit::kMotionCardVendor, cardkit::kMotionCardDevice,
                                    &scan),
            kKpStatusOk);
  EXPECT_EQ(scan.deviceCount, 1u);
  cardkit::CardDescription description;
  description.slot = scan.slots[0];
  ASSERT_EQ(cardkit::PciGetDeviceInfo(&description), kKpStatusOk);
  EXPECT_GT(description.itemCount, 2u) << "a PCI card has more than two resource items";
}

TEST_F(PluginLoadTest, NothingWorksBeforeTheDriverIsOpened) {
  cardkit::DriverClose();
  // Without a card a scan still returns kKpStatusOk with a count of zero, so the failure expected
  // next can only come from the closed driver.
  setenv(cardsim::kSimCardVariable, "1", 1);
  cardkit::PciScanResult scan;
  EXPECT_NE(cardkit::PciScanDevices(cardkit::kMotionCardVendor, cardkit::kMotionCardDevice,
                                    &scan),
            kKpStatusOk);
  EXPECT_NE(cardkit::DriverClose(), kKpStatusOk) << "a close without an open";
  ASSERT_EQ(cardkit::DriverOpen(), kKpStatusOk);
}

TEST_F(PluginLoadTest, OpenFailsCleanlyWithoutThePlugin) {
  cardkit::CardDescription description;
  description.itemCount = 1;
  description.items[0] = {cardkit::kItemIo, 0, 0x100, 32, 0, 0, 0};
  cardkit::OpenOptions options;
  options.pluginFolder = "/nonexistent";
  // Starts as a non-null dummy, so the null check below proves that the failed open itself cleared
  // the pointer.
  cardkit::Device* device = reinterpret_cast<cardkit::Device*>(1);
  EXPECT_NE(cardkit::IsaDeviceOpen(&device, description, "Brenlok", options), kKpStatusOk);
  EXPECT_EQ(device, nullptr);
  // With the real folder back, the next failures must come from the name, first one with path
  // parts and then an unknown one.
  options.pluginFolder = kPluginFolder;
  EXPECT_NE(cardkit::IsaDeviceOpen(&device, description, "../bin/Brenlok", options),
            kKpStatusOk);
  EXPECT_NE(cardkit::IsaDeviceOpen(&device, description, "Other", options), kKpStatusOk);
  EXPECT_NE(cardkit::PciDeviceOpen(&device, description, "Brenlok", options), kKpStatusOk)
      << "no card was found in that slot";
  EXPECT_EQ(cardkit::ResetToolkit(), kKpStatusOk) << "no device was left open";
  ASSERT_EQ(cardkit::DriverOpen(), kKpStatusOk);
}

TEST_F(PluginLoadTest, ThePluginExportsItsEntryAloneAndChecksTheToolkitVersion) {
  void* library = dlopen(PluginPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto init = reinterpret_cast<KpInitFn>(dlsym(library, kKpInitSymbol));
  ASSERT_NE(init, nullptr);
  // None of the plug-in's inner names may be visible. dlsym on a handle also searches the
  // libraries it depends on, so null means none of those exports the name either.
  for (const char* hidden : {"KP_Open", "KP_Call", "KP_IntAtIrql", "KpSendCardCommands",
                             "g_KpShared"}) {
    EXPECT_EQ(dlsym(library, hidden), nullptr) << hidden;
  }
  KpKitServices services{};
  services.version = kKpServicesVersion;
  services.size = sizeof(services);
  // Each refused record differs in one point from the last one, which succeeds: the toolkit
  // version, then the missing table, then a table version one too high.
  KpInitRecord record{1000, {}, nullptr, &services};
  EXPECT_EQ(init(&record), 0) << "toolkit version 1000";
  record = {kKpToolkitVersion, {}, nullptr, nullptr};
  EXPECT_EQ(init(&record), 0) << "no service table";
  services.version = kKpServicesVersion + 1;
  record = {kKpToolkitVersion, {}, nullptr, &services};
  EXPECT_EQ(init(&record), 0) << "a service table of another layout";
  services.version = kKpServicesVersion;
  // Built afresh, so the driver name and open entry checked below were written by this call and
  // not by a refused one.
  record = {kKpToolkitVersion, {}, nullptr, &services};
  EXPECT_EQ(init(&record), 1);
  EXPECT_STREQ(record.driverName, "Brenlok");
  EXPECT_NE(record.open, nullptr);
  dlclose(library);
}

TEST_F(PluginLoadTest, IdentifyFillsTheVersionRecord) {
  OpenSimCard();
  KpVersionRecord version;
  // Filled with non-zero bytes, so the text compares equal only if the plug-in also writes the
  // terminating NUL.
  std::memset(&version, 0x55, sizeof(version));
  EXPECT_EQ(Send(kKpIdentify, &version), 1u);
  EXPECT_EQ(version.version, 100);
  EXPECT_STREQ(version.text, "Morvex Driver v1.00");
  EXPECT_EQ(Send(kKpIdentify, nullptr), 0u) << "no record to fill";
}

TEST_F(PluginLoadTest, VersionCheckComparesSevenBytesWithTheTerminatingNul) {
  OpenSimCard();
  struct Case {
    const char* text;
    uint32_t result;
  };
  // Six characters and the NUL make seven bytes. "3.0.1" ends at the sixth byte, "3.0.189" and
  // "3.0.18 " differ only at the seventh, so a comparison of six bytes would wrongly accept those
  // two.
  for (const Case& c : {Case{"3.0.18", 1}, Case{"3.0.1", 0}, Case{"3.0.189", 0},
                        Case{"3.0.17", 0}, Case{"", 0}, Case{"3.0.18 ", 0}}) {
    // Zeroed and longer than seven bytes, so even the empty text gives the comparison defined
    // bytes to read.
    char buffer[16] = {};
    std::strcpy(buffer, c.text);
    EXPECT_EQ(Send(kKpCheckVersion, buffer), c.result) << '"' << c.text << '"';
  }
  EXPECT_EQ(Send(kKpCheckVersion, nullptr), 0u);
}

TEST_F(PluginLoadTest, MessagesWithoutAnActionAnswerZero) {
  OpenSimCard();
  for (uint32_t message : {0u, 32u, 33u, 37u, 100u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Send(message), 0u) << message;
  }
  // A message that does have an action answers 1. The log is not cleared in this test, so its zero
  // size covers the numbers above as well.
  EXPECT_EQ(Send(kKpStartDemoMode), 1u);
  EXPECT_EQ(card_->CommandLog().size(), 0u);
}

}  // namespace
}  // namespace drivertest
