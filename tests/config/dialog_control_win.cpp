// Tells the dialog user test where a control of an open dialog is and what it shows, which the
// test cannot see from the X side:
//   dialog_control TITLE ID centre     prints "X Y", the centre of the control on the screen, once
//                                      the dialog and the control are shown
//   dialog_control TITLE ID unchecked  returns once the check box shows no check
// The control is the shown one with that id anywhere in the dialog, pages included. Each waits up
// to ten seconds: exit code 1 when the condition did not come, 2 for wrong arguments.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr ULONGLONG DEADLINE_MS = 10000;
constexpr DWORD LOOK_INTERVAL_MS = 10;
// A dialog that does not answer within this is treated as not showing the state yet.
constexpr UINT ANSWER_LIMIT_MS = 1000;

struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK MatchShownId(HWND child, LPARAM search) {
  auto* wanted = reinterpret_cast<ControlSearch*>(search);
  if (GetDlgCtrlID(child) != wanted->id || !IsWindowVisible(child))
    return TRUE;
  wanted->found = child;
  return FALSE;
}

// The shown control with this id in the shown dialog with this title; nullptr when there is none.
HWND ShownControl(const char* title, int id) {
  HWND dialog = FindWindowA("#32770", title);
  if (!dialog || !IsWindowVisible(dialog))
    return nullptr;
  // The enumeration goes down into the pages, which are child dialogs.
  ControlSearch search{id, nullptr};
  EnumChildWindows(dialog, MatchShownId, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

template <typename Condition> bool WaitFor(Condition condition) {
  for (const ULONGLONG start = GetTickCount64(); GetTickCount64() - start < DEADLINE_MS;
       Sleep(LOOK_INTERVAL_MS)) {
    if (condition())
      return true;
  }
  return false;
}

bool ShowsNoCheck(HWND box) {
  DWORD_PTR state = BST_CHECKED;
  return SendMessageTimeoutA(box, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, ANSWER_LIMIT_MS, &state) &&
         state == BST_UNCHECKED;
}

int Answer(const char* title, int id, const char* question) {
  HWND control = nullptr;
  if (!WaitFor([&] { return (control = ShownControl(title, id)) != nullptr; })) {
    std::fprintf(stderr, "no shown control %d in a shown dialog \"%s\"\n", id, title);
    return 1;
  }
  if (std::strcmp(question, "centre") == 0) {
    RECT rect;
    GetWindowRect(control, &rect);
    std::printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    return 0;
  }
  if (!WaitFor([&] { return ShowsNoCheck(control); })) {
    std::fprintf(stderr, "control %d of \"%s\" still shows a check\n", id, title);
    return 1;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[3], "centre") != 0 && std::strcmp(argv[3], "unchecked") != 0))
    return 2;
  return Answer(argv[1], std::atoi(argv[2]), argv[3]);
}
