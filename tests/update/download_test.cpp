// The slot table and the worker's loop over a scripted system: events, slot fields, busy tables,
// cancelling, and a worker that outlives CloseSlot's wait.
#include "update/download.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/result.h"
#include "update/fake_downloads.h"

namespace {

NativeWindow const WINDOW = reinterpret_cast<NativeWindow>(0x1234);
constexpr uint32_t MESSAGE = 0x051C;
InternetHandle const INTERNET = reinterpret_cast<InternetHandle>(0x77);
constexpr char ADDRESS[] = "http://127.0.0.1/update.txt";

class DownloadTest : public testing::Test {
protected:
  DownloadTest() { table.SetInternet(INTERNET); }

  // Starts one download and waits for its final event; returns its slot.
  DownloadSlot* RunOne() {
    table.StartDownload(WINDOW, MESSAGE, ADDRESS);
    EXPECT_TRUE(system.WaitForFinalEvents(1));
    return table.Slot(0);
  }

  FakeDownloads system;
  DownloadTable table{system};
};

using Codes = std::vector<DownloadEvent>;

TEST_F(DownloadTest, ReceivesAnAnnouncedBodyAndFillsTheSlot) {
  system.announceLength = true;
  system.announcedLength = 10;
  system.chunks = {"LatestVer", "s"};
  DownloadSlot* slot = RunOne();
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(system.Codes(slot),
            (Codes{DL_STARTED, DL_PROGRESS, DL_PROGRESS, DL_PROGRESS, DL_COMPLETE}));
  for (const FakeDownloads::Event& event : system.Events()) {
    EXPECT_EQ(event.window, WINDOW);
    EXPECT_EQ(event.message, MESSAGE);
  }
  EXPECT_EQ(slot->state, SLOT_COMPLETE);
  EXPECT_EQ(slot->workerRunning, WORKER_STOPPED);
  EXPECT_EQ(slot->received, 10u);
  EXPECT_EQ(slot->capacity, 10u);
  EXPECT_FALSE(slot->lengthUnknown);
  EXPECT_STREQ(slot->data, "LatestVers");
  EXPECT_STREQ(slot->address, ADDRESS);
  EXPECT_EQ(slot->openFlags, DOWNLOAD_OPEN_FLAGS);
  EXPECT_EQ(slot->index, 0);
  EXPECT_EQ(slot->internet, INTERNET);
  EXPECT_EQ(slot->request.load(), nullptr); // closed by the worker
  EXPECT_EQ(slot->startTime, 1234567u);
  EXPECT_EQ(slot->lastDataTime, 1234567u);
}

TEST_F(DownloadTest, BodyShapesSizeTheBufferAsReceived) {
  struct Case {
    const char* name;
    bool announce;
    uint32_t announced;
    std::vector<std::string> chunks;
    uint32_t received;
    uint32_t minimumCapacity;
  };
  const std::string full(4096, 'a');
  const Case cases[] = {
      {"empty body, length 0", true, 0, {}, 0, 0},
      {"no length, 10000 bytes", false, 0, {full, full, std::string(1808, 'b')}, 10000, 10000},
      {"longer than announced", true, 5, {"0123456789"}, 10, 10},
  };
  for (const Case& c : cases) {
    FakeDownloads system;
    system.announceLength = c.announce;
    system.announcedLength = c.announced;
    system.chunks = c.chunks;
    DownloadTable table(system);
    table.SetInternet(INTERNET);
    table.StartDownload(WINDOW, MESSAGE, ADDRESS);
    ASSERT_TRUE(system.WaitForFinalEvents(1)) << c.name;
    const DownloadSlot* slot = table.Slot(0);
    ASSERT_EQ(slot->state, SLOT_COMPLETE) << c.name;
    EXPECT_EQ(slot->received, c.received) << c.name;
    EXPECT_GE(slot->capacity, c.minimumCapacity) << c.name;
    EXPECT_EQ(slot->lengthUnknown, !c.announce) << c.name;
    EXPECT_EQ(slot->data[slot->received], 0) << c.name;
    EXPECT_EQ(system.Codes(slot).size(), c.chunks.size() + 3) << c.name;
    std::string joined;
    for (const std::string& chunk : c.chunks)
      joined += chunk;
    EXPECT_EQ(std::string(slot->data, slot->received), joined) << c.name;
  }
}

TEST_F(DownloadTest, FailuresEndWithOneFinalEventAndTheError) {
  struct Case {
    const char* name;
    bool openFails;
    DownloadEvent finalEvent;
    Codes codes;
  };
  const Case cases[] = {
      {"open", true, DL_OPEN_FAILED, {DL_OPEN_FAILED}},
      {"read", false, DL_READ_FAILED, {DL_STARTED, DL_PROGRESS, DL_READ_FAILED}},
  };
  for (const Case& c : cases) {
    FakeDownloads system;
    system.openFails = c.openFails;
    system.chunks = {"part"};
    system.failReadAfterChunks = true;
    DownloadTable table(system);
    table.SetInternet(INTERNET);
    table.StartDownload(WINDOW, MESSAGE, ADDRESS);
    ASSERT_TRUE(system.WaitForFinalEvents(1)) << c.name;
    const DownloadSlot* slot = table.Slot(0);
    EXPECT_EQ(system.Codes(slot), c.codes) << c.name;
    EXPECT_EQ(slot->state, SLOT_FAILED) << c.name;
    EXPECT_EQ(slot->error, FakeDownloads::CONNECT_ERROR) << c.name;
    EXPECT_EQ(slot->workerRunning, WORKER_STOPPED) << c.name;
    EXPECT_EQ(slot->request.load(), nullptr) << c.name;
    EXPECT_TRUE(table.CloseSlot(0)) << c.name;
    EXPECT_EQ(table.Slot(0), nullptr) << c.name;
  }
}

TEST_F(DownloadTest, AnAnnouncedLengthTooLargeToHoldIsOutOfMemory) {
  system.announceLength = true;
  system.announcedLength = 0xFFFFFFFFu;
  DownloadSlot* slot = RunOne();
  EXPECT_EQ(system.Codes(slot), Codes{DL_OUT_OF_MEMORY});
  EXPECT_EQ(slot->state, SLOT_FAILED);
  EXPECT_EQ(slot->error, static_cast<uint32_t>(HR_OUTOFMEMORY));
  EXPECT_EQ(slot->data, nullptr);
}

TEST_F(DownloadTest, SixteenUnclosedSlotsLeaveNoRoomForAnother) {
  for (int i = 0; i < DOWNLOAD_SLOT_COUNT + 1; ++i)
    table.StartDownload(WINDOW, MESSAGE, ADDRESS);
  ASSERT_TRUE(system.WaitForFinalEvents(DOWNLOAD_SLOT_COUNT));
  EXPECT_EQ(system.WorkersStarted(), DOWNLOAD_SLOT_COUNT);
  for (int i = 0; i < DOWNLOAD_SLOT_COUNT; ++i)
    EXPECT_EQ(table.Slot(i)->index, i);
  // A closed slot is the next one claimed.
  EXPECT_TRUE(table.CloseSlot(5));
  table.StartDownload(WINDOW, MESSAGE, ADDRESS);
  ASSERT_TRUE(system.WaitForFinalEvents(DOWNLOAD_SLOT_COUNT + 1));
  EXPECT_EQ(system.WorkersStarted(), DOWNLOAD_SLOT_COUNT + 1);
  EXPECT_EQ(table.Slot(5)->state, SLOT_COMPLETE);
}

TEST_F(DownloadTest, StartsNothingWithoutAHandleAThreadOrARoomyAddress) {
  const std::string longest(DOWNLOAD_ADDRESS_SIZE - 1, 'x');
  const std::string tooLong(DOWNLOAD_ADDRESS_SIZE, 'x');
  table.StartDownload(WINDOW, MESSAGE, tooLong.c_str());
  table.StartDownload(WINDOW, MESSAGE, nullptr);
  EXPECT_EQ(table.Slot(0), nullptr);
  table.StartDownload(WINDOW, MESSAGE, longest.c_str());
  ASSERT_TRUE(system.WaitForFinalEvents(1));
  EXPECT_EQ(table.Slot(0)->address, longest);

  system.failThreadStart = true;
  table.StartDownload(WINDOW, MESSAGE, ADDRESS);
  EXPECT_EQ(table.Slot(1), nullptr);

  DownloadTable noHandle(system);
  system.failThreadStart = false;
  noHandle.StartDownload(WINDOW, MESSAGE, ADDRESS);
  EXPECT_EQ(noHandle.Slot(0), nullptr);
  EXPECT_EQ(system.WorkersStarted(), 1);
}

TEST_F(DownloadTest, CloseSlotRefusesFreeSlotsAndTablesWithoutAHandle) {
  EXPECT_FALSE(table.CloseSlot(0));
  EXPECT_FALSE(table.CloseSlot(-1));
  EXPECT_FALSE(table.CloseSlot(DOWNLOAD_SLOT_COUNT));
  RunOne();
  table.SetInternet(nullptr);
  EXPECT_FALSE(table.CloseSlot(0));
  EXPECT_NE(table.Slot(0), nullptr);
  table.SetInternet(INTERNET);
  table.CloseAll();
  EXPECT_EQ(table.Slot(0), nullptr);
  EXPECT_EQ(table.Internet(), nullptr);
  EXPECT_TRUE(system.WasClosed(INTERNET));
}

TEST_F(DownloadTest, CancellingDuringABodyFailsTheReadBeforeTheSlotGoes) {
  system.chunks = {"first part"};
  system.blockReadAfterChunks = true;
  table.StartDownload(WINDOW, MESSAGE, ADDRESS);
  DownloadSlot* slot = table.Slot(0);
  for (int i = 0; i < 2000 && system.Codes(slot).size() < 2; ++i)
    system.SleepMs(1);
  ASSERT_EQ(system.Codes(slot), (Codes{DL_STARTED, DL_PROGRESS}));
  InternetHandle request = slot->request.load();
  ASSERT_NE(request, nullptr);

  EXPECT_TRUE(table.CloseSlot(0));
  // The worker's final event came before CloseSlot returned, so it had let go of the slot.
  EXPECT_EQ(system.Codes(slot), (Codes{DL_STARTED, DL_PROGRESS, DL_READ_FAILED}));
  EXPECT_TRUE(system.WasClosed(request));
  EXPECT_EQ(table.Slot(0), nullptr);
}

TEST_F(DownloadTest, AWorkerStillConnectingTakesItsSlotOverAndFreesItItself) {
  system.blockOpen = true;
  table.StartDownload(WINDOW, MESSAGE, ADDRESS);
  DownloadSlot* abandoned = table.Slot(0);
  EXPECT_TRUE(table.CloseSlot(0)); // gives up after about a second
  EXPECT_EQ(table.Slot(0), nullptr);
  EXPECT_FALSE(table.Holds(abandoned));

  // The slot is not reused while the worker may touch it: a new download gets a new one.
  system.blockOpen = false;
  table.StartDownload(WINDOW, MESSAGE, ADDRESS);
  ASSERT_TRUE(system.WaitForFinalEvents(1));
  EXPECT_TRUE(table.Holds(table.Slot(0)));

  system.ReleaseOpen();
  ASSERT_TRUE(system.WaitForWorkers());
  // The abandoned worker posted nothing final (its slot is gone; the sanitizer build checks that
  // it was freed once, by the worker).
  EXPECT_EQ(system.Codes(abandoned), Codes{});
}

} // namespace
