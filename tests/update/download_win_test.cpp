// The download workers over WinINet against a real HTTP server on 127.0.0.1.
#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <string>

#include "update/download.h"
#include "update/event_window_win.h"
#include "update/http_server_win.h"

namespace {

constexpr DWORD WAIT_MS = 10000;

class DownloadWinTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    table.SetInternet(
        InternetOpenA("MeniscusTest", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    ASSERT_NE(table.Internet(), nullptr);
  }

  // Downloads one address into slot 0 and waits for its final event.
  const DownloadSlot* Fetch(const std::string& address) {
    table.StartDownload(window.Get(), WM_DOWNLOAD_NOTIFY, address.c_str());
    EXPECT_TRUE(window.PumpUntil([&] { return window.HasFinalEvent(); }, WAIT_MS)) << address;
    return table.Slot(0);
  }

  std::string Received(const DownloadSlot* slot) { return std::string(slot->data, slot->received); }

  TestHttpServer server;
  EventWindow window;
  DownloadTable table;
};

TEST_F(DownloadWinTest, ReceivesADocumentWithItsLength) {
  server.Serve("/doc", {"MENISCUS-UPDATE1\r\n[Meniscus]\r\n", true, -1, false});
  const DownloadSlot* slot = Fetch(server.Url("/doc"));
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(window.events.front().code, DL_STARTED);
  EXPECT_EQ(window.events.back().code, DL_COMPLETE);
  EXPECT_GE(window.Count(DL_PROGRESS), 2); // at least one with data and the final empty read
  for (const EventWindow::Event& event : window.events)
    EXPECT_EQ(event.slot, slot);
  EXPECT_EQ(slot->state, SLOT_COMPLETE);
  EXPECT_EQ(Received(slot), "MENISCUS-UPDATE1\r\n[Meniscus]\r\n");
  EXPECT_EQ(slot->capacity, slot->received);
  EXPECT_FALSE(slot->lengthUnknown);
  EXPECT_EQ(slot->data[slot->received], 0);
  EXPECT_EQ(slot->request.load(), nullptr);
  EXPECT_EQ(slot->workerRunning, WORKER_STOPPED);
  EXPECT_NE(slot->startTime, 0u);
  EXPECT_GE(slot->lastDataTime, slot->startTime);
  EXPECT_TRUE(table.CloseSlot(0));
  EXPECT_EQ(table.Slot(0), nullptr);
}

TEST_F(DownloadWinTest, AnEmptyBodyGivesOneProgressAndAnEmptyText) {
  server.Serve("/empty", {"", true, -1, false});
  const DownloadSlot* slot = Fetch(server.Url("/empty"));
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(window.Count(DL_STARTED), 1);
  EXPECT_EQ(window.Count(DL_PROGRESS), 1);
  EXPECT_EQ(window.Count(DL_COMPLETE), 1);
  EXPECT_EQ(slot->received, 0u);
  EXPECT_EQ(slot->capacity, 0u);
  EXPECT_EQ(slot->data[0], 0);
}

TEST_F(DownloadWinTest, ABodyWithoutALengthGrowsTheBuffer) {
  std::string body;
  for (int i = 0; body.size() < 10000; ++i)
    body += static_cast<char>('a' + i % 26);
  server.Serve("/unsized", {body, false, -1, false});
  const DownloadSlot* slot = Fetch(server.Url("/unsized"));
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->state, SLOT_COMPLETE);
  EXPECT_TRUE(slot->lengthUnknown);
  EXPECT_GE(slot->capacity, 10000u);
  EXPECT_EQ(Received(slot), body);
  EXPECT_EQ(slot->data[10000], 0);
}

TEST_F(DownloadWinTest, ABodyLongerThanAnnouncedKeepsEverythingPassedOn) {
  // Whether WinINet passes on bytes beyond the announced length depends on how they arrive (it
  // does when they come with the rest); whatever it passes on must be kept whole, the buffer
  // sized by the length growing as needed.
  server.Serve("/longer", {"0123456789", true, 5, false});
  const DownloadSlot* slot = Fetch(server.Url("/longer"));
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->state, SLOT_COMPLETE);
  EXPECT_FALSE(slot->lengthUnknown);
  EXPECT_GE(slot->received, 5u);
  EXPECT_EQ(Received(slot), std::string("0123456789").substr(0, slot->received));
  EXPECT_GE(slot->capacity, slot->received);
  EXPECT_EQ(slot->data[slot->received], 0);
}

TEST_F(DownloadWinTest, SixteenUnclosedDownloadsFillTheTable) {
  server.Serve("/doc", {"x", true, -1, false});
  for (int i = 0; i < DOWNLOAD_SLOT_COUNT + 1; ++i)
    table.StartDownload(window.Get(), WM_DOWNLOAD_NOTIFY, server.Url("/doc").c_str());
  EXPECT_TRUE(
      window.PumpUntil([&] { return window.Count(DL_COMPLETE) == DOWNLOAD_SLOT_COUNT; }, WAIT_MS));
  window.PumpFor(200);
  EXPECT_EQ(window.Count(DL_COMPLETE), DOWNLOAD_SLOT_COUNT);
  EXPECT_EQ(server.Requests("/doc"), DOWNLOAD_SLOT_COUNT);
  for (int i = 0; i < DOWNLOAD_SLOT_COUNT; ++i)
    EXPECT_EQ(table.Slot(i)->state, SLOT_COMPLETE);
}

TEST_F(DownloadWinTest, ARefusedConnectionFailsTheOpen) {
  const DownloadSlot* slot = Fetch(RefusedUrl("/doc"));
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(window.events.size(), 1u);
  EXPECT_EQ(window.events[0].code, DL_OPEN_FAILED);
  EXPECT_EQ(slot->state, SLOT_FAILED);
  EXPECT_NE(slot->error, 0u);
  EXPECT_EQ(slot->data, nullptr);
}

TEST_F(DownloadWinTest, CancellingASlowBodyFailsTheReadBeforeTheSlotIsReleased) {
  server.Serve("/slow", {"", true, -1, true});
  table.StartDownload(window.Get(), WM_DOWNLOAD_NOTIFY, server.Url("/slow").c_str());
  ASSERT_TRUE(window.PumpUntil([&] { return window.Count(DL_PROGRESS) > 0; }, WAIT_MS));
  const DownloadSlot* slot = table.Slot(0);
  EXPECT_EQ(slot->state, SLOT_RECEIVING);

  EXPECT_TRUE(table.CloseSlot(0));
  EXPECT_EQ(table.Slot(0), nullptr);
  // The final event shows that the worker ended by itself, and so cleared its mark, before the
  // slot went; an abandoned worker would have posted nothing.
  EXPECT_TRUE(window.PumpUntil([&] { return window.HasFinalEvent(); }, WAIT_MS));
  EXPECT_EQ(window.events.back().code, DL_READ_FAILED);
  EXPECT_EQ(window.events.back().slot, slot);
}

TEST_F(DownloadWinTest, AWorkerStillWaitingForTheServerIsLeftTheSlot) {
  HttpResponse silent;
  silent.silent = true;
  server.Serve("/silent", silent);
  table.StartDownload(window.Get(), WM_DOWNLOAD_NOTIFY, server.Url("/silent").c_str());
  ASSERT_TRUE(window.PumpUntil([&] { return server.Requests("/silent") == 1; }, WAIT_MS));
  const DWORD start = GetTickCount();
  EXPECT_TRUE(table.CloseSlot(0)); // no request to close yet: the wait runs out
  EXPECT_GE(GetTickCount() - start, 900u);
  EXPECT_EQ(table.Slot(0), nullptr);

  // The server hangs up; the worker's open fails, and it frees its slot without a word.
  server.Stop();
  window.PumpFor(1000);
  EXPECT_FALSE(window.HasFinalEvent());
}

} // namespace
