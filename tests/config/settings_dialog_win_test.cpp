// The real settings dialog under Wine: its tabs and pages, the liquid page's bindings, the
// movement page's numbers, what "Accept" and "Cancel" leave in the registry, and the new-version
// prompt.
#include <windows.h>

#include <colordlg.h>
#include <commctrl.h>
#include <commdlg.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/encoded_text.h"
#include "common/setting_indices.h"
#include "common/settings_store.h"
#include "config/dialog_driver_win.h"
#include "config/settings_dialog_win.h"
#include "liquid/effect_settings.h"
#include "liquid/liquid_saver.h"
#include "literals.h"
#include "resource.h"
#include "shell/startup.h"

namespace {

// Runs the settings dialog with scripts that work its controls through a DialogDriver. Tests
// prepare values in the registry, check the application object while the dialog is open, and read
// the registry again once RunSettingsDialog has returned. The fixture's app_ and the global theApp
// point to the same LiquidSaver, and Restart replaces that object so that only what was stored can
// reach the next opening. A script ends by accepting or cancelling, because the dialog is modal
// and the test goes on only after it closes.
std::string Decoded(const char* encoded) {
  EncodedText text(encoded);
  return text.Text();
}

// The captions serve as look-up keys for the driver's Page and Control. They are decoded during
// static initialisation, before any test runs.
const std::string LIQUID = Decoded(literal::LiquidPageCaption);
const std::string MOVEMENT = Decoded(literal::MovementPageCaption);
const std::string GENERAL = Decoded(literal::GeneralPageCaption);
const std::string SYSTEM_INFO = Decoded(literal::SystemInfoPageCaption);
const std::string SETTINGS_KEY = Decoded(literal::SettingsKey);

// IsStored compares this name with the names found in the registry, so it has to be the one under
// which AccessValue stores the same index.
std::string ValueNameOf(int index) {
  return ValueName(0, index);
}

void StoreInteger(int index, int32_t value) {
  // The first argument is true for writing and false for reading, and the one non-null value
  // pointer selects the type. A failed ASSERT_TRUE returns from this helper only; the calling test
  // carries on.
  ASSERT_TRUE(AccessValue(true, CURRENT_USER_ROOT, SETTINGS_KEY.c_str(), SETTINGS_GROUP, index,
                          &value, nullptr, nullptr, 0));
}

void StoreFloat(int index, float value) {
  ASSERT_TRUE(AccessValue(true, CURRENT_USER_ROOT, SETTINGS_KEY.c_str(), SETTINGS_GROUP, index,
                          nullptr, &value, nullptr, 0));
}

void StoreText(int index, const char* value) {
  char text[CUSTOM_IMAGE_PATH_SIZE] = {};
  // The buffer starts zeroed and its last byte is never copied to, so a text that is too long is
  // cut but still terminated. The size passed on counts the terminator: "v2.2" is stored with size
  // 5.
  std::strncpy(text, value, sizeof text - 1);
  ASSERT_TRUE(AccessValue(true, CURRENT_USER_ROOT, SETTINGS_KEY.c_str(), SETTINGS_GROUP, index,
                          nullptr, nullptr, text, static_cast<uint32_t>(std::strlen(text) + 1)));
}

// The names of the values under the settings key, sorted by the registry's enumeration.
std::vector<std::string> StoredNames() {
  std::vector<std::string> names;
  HKEY key = nullptr;
  // A key that does not exist gives an empty list, the same result as a key without values.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return names;
  for (DWORD i = 0;; ++i) {
    char name[64];
    // RegEnumValueA takes the buffer size in this variable and overwrites it with the length of
    // the name, so it has to be set again for each value.
    DWORD size = sizeof name;
    // The first failure ends the list. That is normally the end of the values, but a name of 64
    // characters or more would end it too.
    if (RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.push_back(name);
  }
  RegCloseKey(key);
  return names;
}

// Looks for the name alone, so a stored value counts whatever its type or content.
bool IsStored(int index) {
  for (const std::string& name : StoredNames())
    if (name == ValueNameOf(index))
      return true;
  return false;
}

int32_t LoadInteger(int index) {
  // The result of the read is not checked. No test expects -12345, so if the read leaves the
  // variable as it is, the comparison fails instead of passing on a plausible 0.
  int32_t value = -12345;
  AccessValue(false, CURRENT_USER_ROOT, SETTINGS_KEY.c_str(), SETTINGS_GROUP, index, &value,
              nullptr, nullptr, 0);
  return value;
}

float LoadFloat(int index) {
  float value = -12345.0f;
  AccessValue(false, CURRENT_USER_ROOT, SETTINGS_KEY.c_str(), SETTINGS_GROUP, index, nullptr,
              &value, nullptr, 0);
  return value;
}

// The liquid effect's settings in the application object that the dialog edits.
EffectSettings& EffectSettingsOfTheApp() {
  // The cast is valid only while theApp points to a LiquidSaver, which SetUp and Restart see to.
  // The reference dies with that object, so call this again after a Restart instead of keeping the
  // result.
  return static_cast<LiquidSaver*>(theApp)->state.settings;
}

// Gives each test an empty settings key and a new application object, and removes both afterwards,
// so no stored value passes from one test to the next.
class SettingsDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Deletes the key itself together with its values. The result is ignored because the key need
    // not exist yet.
    RegDeleteTreeA(HKEY_CURRENT_USER, SETTINGS_KEY.c_str());
    moduleInstance = GetModuleHandleA(nullptr);
    app_ = new LiquidSaver;
    theApp = app_;
  }
  void TearDown() override {
    // The global is cleared before the object is deleted, so it never points to a destroyed
    // object.
    theApp = nullptr;
    delete app_;
    RegDeleteTreeA(HKEY_CURRENT_USER, SETTINGS_KEY.c_str());
  }

  // A fresh application object, as a second start of the program would have.
  void Restart() {
    // The registry is left alone here, so what the new object knows of earlier openings can come
    // only from stored values.
    theApp = nullptr;
    delete app_;
    app_ = new LiquidSaver;
    theApp = app_;
  }

  // Owned by the fixture; theApp is a second pointer to the same object and must not be deleted
  // separately.
  LiquidSaver* app_ = nullptr;
};

std::string TabCaption(HWND tab, int index) {
  // The zeroed buffer makes the result an empty string when the tab has no item at this index.
  char text[256] = {};
  TCITEMA item = {};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(tab, TCM_GETITEMA, index, reinterpret_cast<LPARAM>(&item));
  return text;
}

// Trackbars hold whole numbers, so speed and wave height are kept in hundredths: position 80 is
// labelled "0.80" and 500 is "5.00". Complexity and drips are shown one to one, with the drip
// count padded to four characters. The reset test uses the same checks as the first opening.
void ExpectLiquidDefaultsShown(DialogDriver& d) {
  const char* liquid = LIQUID.c_str();
  EXPECT_EQ(d.TrackbarPosition(liquid, IDC_COMPLEXITY_SLIDER), 100);
  EXPECT_EQ(d.TrackbarPosition(liquid, IDC_SPEED_SLIDER), 80);
  EXPECT_EQ(d.TrackbarPosition(liquid, IDC_MAX_DRIPS_SLIDER), 3);
  EXPECT_EQ(d.TrackbarPosition(liquid, IDC_WAVE_HEIGHT_SLIDER), 500);
  EXPECT_EQ(d.Text(d.Control(liquid, IDC_COMPLEXITY_LABEL)), "100.00");
  EXPECT_EQ(d.Text(d.Control(liquid, IDC_SPEED_LABEL)), "0.80");
  EXPECT_EQ(d.Text(d.Control(liquid, IDC_MAX_DRIPS_LABEL)), "   3");
  EXPECT_EQ(d.Text(d.Control(liquid, IDC_WAVE_HEIGHT_LABEL)), "5.00");
  // The list's entries stand in the order of the texture mode values, so the selected index can be
  // compared with the mode directly.
  EXPECT_EQ(SendMessageA(d.Control(liquid, IDC_TEXTURE_LIST), CB_GETCURSEL, 0, 0), TextureChromify);
  EXPECT_EQ(SendMessageA(d.Control(liquid, IDC_COLOR_TWEAK), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(d.Control(liquid, IDC_SMOOTH_REFLECTIONS), BM_GETCHECK, 0, 0),
            BST_UNCHECKED);
  EXPECT_FALSE(IsWindowVisible(d.Control(liquid, IDC_CUSTOM_IMAGE_LABEL)));
}

void Accept(DialogDriver& d) {
  // Posted, so this returns before the dialog has acted on it. What "Accept" stores can be checked
  // only after RunSettingsDialog returns.
  PostMessageA(d.Dialog(), WM_COMMAND, IDOK, 0);
}
void Cancel(DialogDriver& d) {
  PostMessageA(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
}

TEST_F(SettingsDialogTest, TabsInOrderWithTheLiquidPageShownFirst) {
  RunSettingsDialog([](DialogDriver& d) {
    HWND tab = GetDlgItem(d.Dialog(), IDC_PAGE_TABS);
    // A failed ASSERT inside a script returns from the lambda, not from the test around it.
    ASSERT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_EQ(TabCaption(tab, 0), LIQUID);
    EXPECT_EQ(TabCaption(tab, 1), MOVEMENT);
    EXPECT_EQ(TabCaption(tab, 2), GENERAL);
    EXPECT_EQ(TabCaption(tab, 3), SYSTEM_INFO);
    EXPECT_TRUE(IsWindowVisible(d.Page(LIQUID.c_str())));
    EXPECT_EQ(d.Text(d.Dialog()), "Meniscus 2.1 Settings");
    ExpectLiquidDefaultsShown(d);

    // Another tab hides the liquid page; choosing it twice changes nothing.
    for (int repeat = 0; repeat < 2; ++repeat) {
      // Index 2 is the general page, in the tab order checked above.
      d.SelectTab(2);
      EXPECT_FALSE(IsWindowVisible(d.Page(LIQUID.c_str())));
      EXPECT_TRUE(IsWindowVisible(d.Page(GENERAL.c_str())));
    }
    // The general page with the defaults.
    HWND general = d.Page(GENERAL.c_str());
    EXPECT_EQ(SendDlgItemMessageA(general, IDC_STOP_WHEN_MONITOR_OFF, BM_GETCHECK, 0, 0),
              BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessageA(general, IDC_SHOW_FRAME_RATE, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendDlgItemMessageA(general, IDC_DISABLE_AUTO_UPDATE, BM_GETCHECK, 0, 0),
              BST_UNCHECKED);
    EXPECT_EQ(SendDlgItemMessageA(general, IDC_LIMIT_FRAME_RATE, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(d.Text(GetDlgItem(general, IDC_LIMIT_FRAME_RATE)),
              "Limit the frame rate to the display");
    EXPECT_EQ(SendDlgItemMessageA(general, IDC_RESOLUTION_LIST, CB_GETCURSEL, 0, 0), 0);
    // The about text names the program and the dialog's title.
    const std::string about = d.Text(d.Control(SYSTEM_INFO.c_str(), IDC_ABOUT_TEXT));
    // With start position 0, rfind can match only at the beginning, so this tests that the text
    // starts with the program's name.
    EXPECT_EQ(about.rfind("Meniscus 2.1", 0), 0u) << about;
    EXPECT_NE(about.find("Meniscus 2.1 Settings"), std::string::npos);
    Cancel(d);
  });
}

TEST_F(SettingsDialogTest, MovingOneTrackbarRewritesAllFourSettingsAndLabels) {
  // 0.805 lies between positions 80 and 81, and 100.7 between 100 and 101. The speed is stored
  // under SPEED_SCALING_AGAIN_INDEX and read at the end under SPEED_SCALING_INDEX, so both have to
  // lead to the same setting.
  StoreFloat(SPEED_SCALING_AGAIN_INDEX, 0.805f);
  StoreFloat(COMPLEXITY_INDEX, 100.7f);
  RunSettingsDialog([](DialogDriver& d) {
    const char* liquid = LIQUID.c_str();
    // Between two steps the trackbar shows the value truncated, the setting keeps it.
    EXPECT_EQ(d.TrackbarPosition(liquid, IDC_SPEED_SLIDER), 80);
    EXPECT_FLOAT_EQ(EffectSettingsOfTheApp().speedScaling, 0.805f);
    HWND drips = d.Control(liquid, IDC_MAX_DRIPS_SLIDER);
    // One step raises the drips from 3 to 4. The handler then takes all four settings from their
    // trackbars, so the untouched speed falls from 0.805 to 0.80 and the complexity from 100.7 to
    // 100.0.
    d.PressKey(drips, VK_RIGHT);
    EXPECT_EQ(EffectSettingsOfTheApp().maxDrips, 4);
    EXPECT_EQ(d.Text(d.Control(liquid, IDC_MAX_DRIPS_LABEL)), "   4");
    EXPECT_FLOAT_EQ(EffectSettingsOfTheApp().speedScaling, 0.80f);
    EXPECT_FLOAT_EQ(EffectSettingsOfTheApp().complexity, 100.0f);
    EXPECT_EQ(d.Text(d.Control(liquid, IDC_COMPLEXITY_LABEL)), "100.00");
    Accept(d);
  });
  EXPECT_EQ(LoadInteger(MAX_DRIPS_INDEX), 4);
  EXPECT_FLOAT_EQ(LoadFloat(SPEED_SCALING_INDEX), 0.80f);
  EXPECT_FLOAT_EQ(LoadFloat(COMPLEXITY_INDEX), 100.0f);
}

TEST_F(SettingsDialogTest, ResetToDefaultsRestoresTheLiquidPage) {
  // Every value here differs from its default, so a setting that the reset passes over shows up in
  // the checks after the click.
  StoreInteger(TEXTURE_MODE_INDEX, TextureCustom);
  StoreText(CUSTOM_IMAGE_PATH_INDEX, "C:\\Pictures\\lake.png");
  StoreInteger(COLOR_TWEAK_ENABLED_INDEX, 0);
  StoreFloat(COMPLEXITY_INDEX, 300.0f);
  StoreInteger(MAX_DRIPS_INDEX, 9);
  StoreFloat(ZOOM_AMPLITUDE_INDEX, 55.0f);
  StoreInteger(SMOOTH_REFLECTIONS_INDEX, 1);
  RunSettingsDialog([](DialogDriver& d) {
    const char* liquid = LIQUID.c_str();
    HWND label = d.Control(liquid, IDC_CUSTOM_IMAGE_LABEL);
    EXPECT_TRUE(IsWindowVisible(label));
    // The label shows only the last part of the stored path.
    EXPECT_EQ(d.Text(label), "lake.png");
    EXPECT_EQ(d.TrackbarPosition(liquid, IDC_COMPLEXITY_SLIDER), 300);
    EXPECT_EQ(d.Text(d.Control(MOVEMENT.c_str(), IDC_ZOOM_AMPLITUDE)), "55");
    // This button also resets the movement numbers, here the zoom from 55 to 7.8. The movement
    // page's own defaults button does not touch the liquid settings.
    d.Click(d.Control(liquid, IDC_RESET_DEFAULTS));
    ExpectLiquidDefaultsShown(d);
    EXPECT_EQ(d.Text(d.Control(MOVEMENT.c_str(), IDC_ZOOM_AMPLITUDE)), "7.8");
    // The picture's path survives the reset although the mode is no longer custom and the label is
    // hidden.
    EXPECT_STREQ(EffectSettingsOfTheApp().customImagePath, "C:\\Pictures\\lake.png");
    Cancel(d);
  });
}

// "Smooth reflections" shows the stored value, and a click changes the setting that "Accept"
// writes; the next opening shows it again.
TEST_F(SettingsDialogTest, SmoothReflectionsCheckBoxShowsAndWritesItsSetting) {
  StoreInteger(SMOOTH_REFLECTIONS_INDEX, 1);
  RunSettingsDialog([](DialogDriver& d) {
    HWND box = d.Control(LIQUID.c_str(), IDC_SMOOTH_REFLECTIONS);
    EXPECT_EQ(d.Text(box), "Smooth reflections");
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    d.Click(box);
    EXPECT_EQ(EffectSettingsOfTheApp().smoothReflections, 0);
    Accept(d);
  });
  EXPECT_EQ(LoadInteger(SMOOTH_REFLECTIONS_INDEX), 0);
  // Without a new object, the second opening could show the value still in memory instead of the
  // one in the registry.
  Restart();
  RunSettingsDialog([](DialogDriver& d) {
    HWND box = d.Control(LIQUID.c_str(), IDC_SMOOTH_REFLECTIONS);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    d.Click(box);
    EXPECT_EQ(EffectSettingsOfTheApp().smoothReflections, 1);
    Accept(d);
  });
  EXPECT_EQ(LoadInteger(SMOOTH_REFLECTIONS_INDEX), 1);
}

TEST_F(SettingsDialogTest, AbsurdStoredSettingsAreShownAndSavedClamped) {
  // Numbers outside a range move to its nearest end: 1e9 becomes 640, 1000 drips become 15 and a
  // wave height of -40 becomes 0.
  StoreFloat(COMPLEXITY_INDEX, 1e9f);
  StoreInteger(MAX_DRIPS_INDEX, 1000);
  StoreInteger(TEXTURE_MODE_INDEX, 9);
  // A NaN has no nearest end, so it is replaced by the default of 0.8.
  StoreFloat(SPEED_SCALING_AGAIN_INDEX, std::numeric_limits<float>::quiet_NaN());
  StoreFloat(WAVE_HEIGHT_INDEX, -40.0f);
  RunSettingsDialog([](DialogDriver& d) {
    const char* liquid = LIQUID.c_str();
    EXPECT_EQ(d.TrackbarPosition(liquid, IDC_COMPLEXITY_SLIDER), 640);
    EXPECT_EQ(d.Text(d.Control(liquid, IDC_COMPLEXITY_LABEL)), "640.00");
    EXPECT_EQ(d.Text(d.Control(liquid, IDC_MAX_DRIPS_LABEL)), "  15");
    EXPECT_EQ(d.Text(d.Control(liquid, IDC_SPEED_LABEL)), "0.80");
    EXPECT_EQ(d.Text(d.Control(liquid, IDC_WAVE_HEIGHT_LABEL)), "0.00");
    // Texture number 9 names no entry and none is chosen in its place, so the list reports CB_ERR
    // for no selection.
    EXPECT_EQ(SendMessageA(d.Control(liquid, IDC_TEXTURE_LIST), CB_GETCURSEL, 0, 0), CB_ERR);
    Accept(d);
  });
  EXPECT_FLOAT_EQ(LoadFloat(COMPLEXITY_INDEX), 640.0f);
  EXPECT_EQ(LoadInteger(MAX_DRIPS_INDEX), 15);
  EXPECT_FLOAT_EQ(LoadFloat(SPEED_SCALING_AGAIN_INDEX), 0.8f);
  EXPECT_FLOAT_EQ(LoadFloat(WAVE_HEIGHT_INDEX), 0.0f);
}

// Each trackbar spans its setting's whole range: stored at the top it shows the top, and Home
// and End take the setting to either end, with the label to match.
TEST_F(SettingsDialogTest, EveryLiquidTrackbarSpansItsSettingsRange) {
  // The top value is in the setting's own unit, while low and high are trackbar positions. For
  // speed, 3.0 corresponds to position 300, and for wave height 20.0 corresponds to 2000; for
  // drips and complexity the two are equal.
  struct Case {
    const char* name;
    int trackbar;
    int label;
    int storedIndex;
    float top;
    int low;
    int high;
    const char* lowLabel;
    const char* highLabel;
  };
  const Case cases[] = {
      {"drips", IDC_MAX_DRIPS_SLIDER, IDC_MAX_DRIPS_LABEL, MAX_DRIPS_INDEX, 15, 0, 15, "   0",
       "  15"},
      {"speed", IDC_SPEED_SLIDER, IDC_SPEED_LABEL, SPEED_SCALING_AGAIN_INDEX, 3.0f, 10, 300, "0.10",
       "3.00"},
      {"complexity", IDC_COMPLEXITY_SLIDER, IDC_COMPLEXITY_LABEL, COMPLEXITY_INDEX, 640, 20, 640,
       "20.00", "640.00"},
      {"wave height", IDC_WAVE_HEIGHT_SLIDER, IDC_WAVE_HEIGHT_LABEL, WAVE_HEIGHT_INDEX, 20.0f, 0,
       2000, "0.00", "20.00"},
  };
  for (const Case& c : cases) {
    // The drip count is stored as an integer and the other three as floats, so each case has to be
    // written with the matching type.
    if (c.trackbar == IDC_MAX_DRIPS_SLIDER)
      StoreInteger(c.storedIndex, static_cast<int32_t>(c.top));
    else
      StoreFloat(c.storedIndex, c.top);
  }
  RunSettingsDialog([&cases](DialogDriver& d) {
    const char* liquid = LIQUID.c_str();
    for (const Case& c : cases) {
      HWND trackbar = d.Control(liquid, c.trackbar);
      HWND label = d.Control(liquid, c.label);
      EXPECT_EQ(SendMessageA(trackbar, TBM_GETRANGEMIN, 0, 0), c.low) << c.name;
      EXPECT_EQ(SendMessageA(trackbar, TBM_GETRANGEMAX, 0, 0), c.high) << c.name;
      EXPECT_EQ(d.TrackbarPosition(liquid, c.trackbar), c.high) << c.name;
      EXPECT_EQ(d.Text(label), c.highLabel) << c.name;
      // The trackbar already stands at the top. Going Home first makes the following End a real
      // movement that has to bring the setting back up.
      d.PressKey(trackbar, VK_HOME);
      EXPECT_EQ(d.TrackbarPosition(liquid, c.trackbar), c.low) << c.name;
      EXPECT_EQ(d.Text(label), c.lowLabel) << c.name;
      d.PressKey(trackbar, VK_END);
      EXPECT_EQ(d.Text(label), c.highLabel) << c.name;
    }
    // Each trackbar was left at its upper end by the last key, which is why the stored values
    // below are the tops.
    Accept(d);
  });
  EXPECT_EQ(LoadInteger(MAX_DRIPS_INDEX), 15);
  EXPECT_FLOAT_EQ(LoadFloat(SPEED_SCALING_AGAIN_INDEX), 3.0f);
  EXPECT_FLOAT_EQ(LoadFloat(COMPLEXITY_INDEX), 640.0f);
  EXPECT_FLOAT_EQ(LoadFloat(WAVE_HEIGHT_INDEX), 20.0f);
}

TEST_F(SettingsDialogTest, AcceptWritesTheWholeSetAndEnterActsAsAccept) {
  const INT_PTR result = RunSettingsDialog([](DialogDriver& d) {
    HWND general = d.Page(GENERAL.c_str());
    d.Click(GetDlgItem(general, IDC_SHOW_FRAME_RATE));
    // A click changes the application object at once, before anything is written to the registry.
    EXPECT_EQ(theApp->showFrameRate, 1);
    d.Click(GetDlgItem(general, IDC_LIMIT_FRAME_RATE));
    EXPECT_EQ(theApp->limitFrameRate, 0);
    // The dialog is closed by Enter alone; this script does not call Accept.
    d.PressKey(d.Dialog(), VK_RETURN);
  });
  // The result is 1 after accepting, and 2 in the test of the three ways to cancel.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(LoadInteger(LIMIT_FRAME_RATE_INDEX), 0);
  // Only two check boxes were changed, yet all of these values must exist: accepting writes the
  // defaults and the spare settings along with the edits.
  for (int index :
       {SPARE_SETTING_0_INDEX, SHOW_FRAME_RATE_INDEX, STOP_WHEN_MONITOR_OFF_INDEX,
        SPARE_SETTING_3_INDEX, DISABLE_AUTO_UPDATE_INDEX, SPARE_SETTING_5_INDEX,
        RESOLUTION_TEXT_INDEX, MULTI_MONITOR_MODE_INDEX, LIMIT_FRAME_RATE_INDEX,
        MOVEMENT_ENABLED_INDEX, MAX_DRIPS_INDEX, TEXTURE_MODE_INDEX, PLACEHOLDER_A_INDEX,
        PLACEHOLDER_B_INDEX, ZOOM_AMPLITUDE_INDEX, SPEED_SCALING_AGAIN_INDEX, COMPLEXITY_INDEX})
    EXPECT_TRUE(IsStored(index)) << index;
  // Empty texts are not written.
  for (int index : {LATEST_VERSION_INDEX, PROMPTED_VERSION_INDEX, CUSTOM_IMAGE_PATH_INDEX})
    EXPECT_FALSE(IsStored(index)) << index;
  EXPECT_EQ(LoadInteger(SHOW_FRAME_RATE_INDEX), 1);
  EXPECT_EQ(LoadInteger(STOP_WHEN_MONITOR_OFF_INDEX), 1);
  EXPECT_EQ(LoadInteger(MAX_DRIPS_INDEX), 3);
  EXPECT_EQ(LoadInteger(PLACEHOLDER_A_INDEX), 100);
}

TEST_F(SettingsDialogTest, CancelEscapeAndTheCloseBoxWriteNothing) {
  // Pairs a way of closing the dialog with a name for the failure messages. The lambdas capture
  // nothing, so they convert to plain function pointers. SC_CLOSE is what the system sends when
  // the title bar's close box is used.
  struct Case {
    const char* how;
    void (*close)(DialogDriver&);
  } cases[] = {
      {"Cancel", [](DialogDriver& d) { d.Click(GetDlgItem(d.Dialog(), IDC_CANCEL)); }},
      {"Escape", [](DialogDriver& d) { d.PressKey(d.Dialog(), VK_ESCAPE); }},
      {"close box", [](DialogDriver& d) { PostMessageA(d.Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Case& c : cases) {
    // Each round starts with an empty key, so a value left by one way of closing is not blamed on
    // the next.
    RegDeleteTreeA(HKEY_CURRENT_USER, SETTINGS_KEY.c_str());
    Restart();
    const INT_PTR result = RunSettingsDialog([&c](DialogDriver& d) {
      // Two settings are changed first, on different pages. An untouched dialog would not show
      // whether cancelling really holds edits back.
      d.Click(d.Control(GENERAL.c_str(), IDC_SHOW_FRAME_RATE));
      d.PressKey(d.Control(LIQUID.c_str(), IDC_MAX_DRIPS_SLIDER), VK_RIGHT);
      c.close(d);
      // Waiting here names the way of closing that failed to work, before the result is looked at.
      EXPECT_TRUE(d.WaitUntilClosed(d.Dialog())) << c.how << " left the dialog open";
    });
    EXPECT_EQ(result, 2) << c.how;
    // Only the count of openings is written.
    EXPECT_EQ(StoredNames(), std::vector<std::string>{ValueNameOf(DIALOG_OPEN_COUNT_INDEX)})
        << c.how;
  }
}

TEST_F(SettingsDialogTest, MovementNumbersAreCheckedAsTheyAreTyped) {
  RunSettingsDialog([](DialogDriver& d) {
    const char* movement = MOVEMENT.c_str();
    d.SelectTab(1);
    HWND zoom = d.Control(movement, IDC_ZOOM_AMPLITUDE);
    HWND warning = d.Control(movement, IDC_MOVEMENT_WARNING);
    EXPECT_EQ(d.Text(zoom), "7.8");
    // Setting the text of a single-line edit box raises EN_CHANGE just as typing does, and the
    // call returns after the page has handled it. The setting and the warning can therefore be
    // checked on the next lines.
    SetWindowTextA(zoom, "lots");
    EXPECT_FLOAT_EQ(EffectSettingsOfTheApp().zoomAmplitude, 7.8f);
    EXPECT_NE(d.Text(warning).find("lots"), std::string::npos) << d.Text(warning);
    EXPECT_EQ(d.Text(warning), "\"lots\" is not a number; the value stays 7.8.");
    // Leaving the box puts the kept value back and still says why.
    SendMessageA(d.Page(movement), WM_COMMAND, MAKEWPARAM(IDC_ZOOM_AMPLITUDE, EN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(zoom));
    EXPECT_EQ(d.Text(zoom), "7.8");
    EXPECT_FALSE(d.Text(warning).empty());
    // Spaces around a number are accepted, and the first valid number clears the warning.
    SetWindowTextA(zoom, " 12.5 ");
    EXPECT_FLOAT_EQ(EffectSettingsOfTheApp().zoomAmplitude, 12.5f);
    EXPECT_EQ(d.Text(warning), "");
    // This box receives neither Enter nor a loss of focus, yet its 5 is expected in the registry,
    // so the number has to be taken over while it is typed.
    SetWindowTextA(d.Control(movement, IDC_ROTATE_Y_TIME), "5");
    d.Click(d.Control(movement, IDC_ENABLE_MOVEMENT));
    EXPECT_EQ(EffectSettingsOfTheApp().movementEnabled, 0);
    Accept(d);
  });
  EXPECT_FLOAT_EQ(LoadFloat(ZOOM_AMPLITUDE_INDEX), 12.5f);
  EXPECT_FLOAT_EQ(LoadFloat(ROTATE_Y_TIME_INDEX), 5.0f);
  EXPECT_EQ(LoadInteger(MOVEMENT_ENABLED_INDEX), 0);
}

// The page writes its boxes with fewer digits than a setting may hold; its own writing is no
// edit, so a dialog accepted untouched stores the number it read.
TEST_F(SettingsDialogTest, MovementNumbersLongerThanTheirBoxesAreKeptWhole) {
  // The box shows six significant digits, "12.3457". Reading that back would be off by about
  // 0.00002, well beyond what EXPECT_FLOAT_EQ tolerates near 12, so the last check fails if the
  // box's text is taken as an edit.
  StoreFloat(ROTATE_X_AMPLITUDE_INDEX, 12.3456789f);
  RunSettingsDialog([](DialogDriver& d) {
    d.SelectTab(1);
    EXPECT_EQ(d.Text(d.Control(MOVEMENT.c_str(), IDC_ROTATE_X_AMPLITUDE)), "12.3457");
    Accept(d);
  });
  EXPECT_FLOAT_EQ(LoadFloat(ROTATE_X_AMPLITUDE_INDEX), 12.3456789f);
}

TEST_F(SettingsDialogTest, MovementDefaultsLeaveTheLiquidSettingsAlone) {
  StoreFloat(ZOOM_AMPLITUDE_INDEX, 30.0f);
  // The 9 differs from the default of 3, so a reset that reached the liquid settings would be
  // noticed.
  StoreInteger(MAX_DRIPS_INDEX, 9);
  RunSettingsDialog([](DialogDriver& d) {
    d.SelectTab(1);
    d.Click(d.Control(MOVEMENT.c_str(), IDC_MOVEMENT_DEFAULTS));
    EXPECT_FLOAT_EQ(EffectSettingsOfTheApp().zoomAmplitude, 7.8f);
    EXPECT_EQ(d.Text(d.Control(MOVEMENT.c_str(), IDC_ZOOM_AMPLITUDE)), "7.8");
    EXPECT_EQ(EffectSettingsOfTheApp().maxDrips, 9);
    Cancel(d);
  });
}

std::string ListEntry(HWND list, int index) {
  char text[RESOLUTION_TEXT_SIZE] = {};
  // CB_GETLBTEXT does not know the buffer's size, so the length is asked for first. That length
  // leaves out the terminator, hence less than and not equal. An entry that is too long, or an
  // index without an entry, gives an empty string.
  if (SendMessageA(list, CB_GETLBTEXTLEN, index, 0) < RESOLUTION_TEXT_SIZE)
    SendMessageA(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

TEST_F(SettingsDialogTest, ResolutionListOffersDeepModesAndSelectsTheStoredOne) {
  std::string chosen;
  RunSettingsDialog([&chosen](DialogDriver& d) {
    HWND general = d.Page(GENERAL.c_str());
    HWND list = GetDlgItem(general, IDC_RESOLUTION_LIST);
    const int count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
    ASSERT_GE(count, 1);
    EXPECT_EQ(ListEntry(list, 0), Decoded(literal::DefaultResolutionText));
    for (int i = 1; i < count; ++i)
      EXPECT_EQ(ListEntry(list, i).find(", 8 bits"), std::string::npos) << ListEntry(list, i);
    // With only the default entry there is nothing to choose. The chosen text then stays empty,
    // and the test is skipped once the dialog has closed.
    if (count < 2)
      return Cancel(d);
    // Picking the last entry copies its text.
    SendMessageA(list, CB_SETCURSEL, count - 1, 0);
    // CB_SETCURSEL raises no notification, so the page is told by hand. The message is sent, not
    // posted, so the copied text can be checked straight away.
    SendMessageA(general, WM_COMMAND, MAKEWPARAM(IDC_RESOLUTION_LIST, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    chosen = ListEntry(list, count - 1);
    EXPECT_EQ(std::string(theApp->resolutionText), chosen);
    Accept(d);
  });
  if (chosen.empty())
    GTEST_SKIP() << "the display offers no mode to choose";
  // The new object has to find the entry from the stored text, in a list that is filled anew.
  Restart();
  RunSettingsDialog([&chosen](DialogDriver& d) {
    HWND list = d.Control(GENERAL.c_str(), IDC_RESOLUTION_LIST);
    const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
    EXPECT_EQ(ListEntry(list, static_cast<int>(selected)), chosen);
    Cancel(d);
  });
}

// The "Multiple monitors:" list: its three entries, the stored choice shown (the first entry
// when there is none or it names no entry), and a new choice written as value 7 on "Accept".
TEST_F(SettingsDialogTest, MultiMonitorListShowsTheStoredChoiceAndAcceptWritesTheNewOne) {
  // When the first member is false, no value is stored at all and the second only labels a
  // failure. The last member is the entry expected to be selected.
  struct Shown {
    bool stored;
    int32_t value;
    LRESULT entry;
  };
  // Values 1 and 2 select the entries with those indices, while 3 and -1 name none and fall back
  // to entry 0, as a missing value does.
  for (const Shown& shown : {Shown{false, 0, 0}, Shown{true, 1, 1}, Shown{true, 2, 2},
                             Shown{true, 3, 0}, Shown{true, -1, 0}}) {
    RegDeleteTreeA(HKEY_CURRENT_USER, SETTINGS_KEY.c_str());
    if (shown.stored)
      StoreInteger(MULTI_MONITOR_MODE_INDEX, shown.value);
    Restart();
    RunSettingsDialog([&shown](DialogDriver& d) {
      HWND list = d.Control(GENERAL.c_str(), IDC_MULTI_MONITOR_LIST);
      ASSERT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 3);
      EXPECT_EQ(ListEntry(list, 0), "The surface on each monitor");
      EXPECT_EQ(ListEntry(list, 1), "One surface across all monitors");
      EXPECT_EQ(ListEntry(list, 2), "Primary monitor only, others black");
      EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), shown.entry) << shown.value;
      EXPECT_EQ(d.Text(d.Control(GENERAL.c_str(), IDC_MULTI_MONITOR_LABEL)), "Multiple monitors:");
      Cancel(d);
    });
  }

  RunSettingsDialog([](DialogDriver& d) {
    HWND general = d.Page(GENERAL.c_str());
    HWND list = GetDlgItem(general, IDC_MULTI_MONITOR_LIST);
    // The mode's value doubles as the entry's index, as in the checks above.
    SendMessageA(list, CB_SETCURSEL, MultiMonitorPrimaryOnly, 0);
    SendMessageA(general, WM_COMMAND, MAKEWPARAM(IDC_MULTI_MONITOR_LIST, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(theApp->multiMonitorMode, MultiMonitorPrimaryOnly);
    Accept(d);
  });
  EXPECT_EQ(LoadInteger(MULTI_MONITOR_MODE_INDEX), MultiMonitorPrimaryOnly);
  Restart();
  // Loads the settings without opening the dialog, which shows that the stored mode reaches the
  // application object by this way too.
  ASSERT_TRUE(theApp->LoadSettings(nullptr));
  EXPECT_EQ(theApp->multiMonitorMode, MultiMonitorPrimaryOnly);
}

// Chooses "Custom..." in the texture list as the list reports a confirmed choice.
HWND ChooseCustomEntry(DialogDriver& d) {
  HWND page = d.Page(LIQUID.c_str());
  HWND list = GetDlgItem(page, IDC_TEXTURE_LIST);
  SendMessageA(list, CB_SETCURSEL, TextureCustom, 0);
  // Posted because choosing this entry opens a modal file chooser; a sent message would not return
  // until the chooser closed, and nothing would be left to operate it.
  PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_TEXTURE_LIST, CBN_SELENDOK),
               reinterpret_cast<LPARAM>(list));
  // Null when no chooser appears in time, so callers check the result before using it.
  return d.WaitForOwnedDialog(d.Dialog(), 10000);
}

TEST_F(SettingsDialogTest, CustomTextureAsksForAPictureAndGivingUpKeepsThePreviousEntry) {
  char folder[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  const std::string picture = std::string(folder) + "meniscus-lake.png";
  // An empty file is enough, since the test looks only at the path and the displayed name and not
  // at the picture's content.
  HANDLE file = CreateFileA(picture.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  // The sky texture is not the default, so falling back to the default after a cancelled chooser
  // would not pass for keeping the previous entry.
  StoreInteger(TEXTURE_MODE_INDEX, TextureSky);
  RunSettingsDialog([&picture](DialogDriver& d) {
    const char* liquid = LIQUID.c_str();
    HWND chooser = ChooseCustomEntry(d);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(d.Text(chooser), Decoded(literal::CustomImageTitle));
    PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
    // The cancel is only posted, so the checks have to wait until the chooser has gone.
    d.WaitUntilClosed(chooser);
    EXPECT_EQ(EffectSettingsOfTheApp().textureMode, TextureSky);
    EXPECT_EQ(SendMessageA(d.Control(liquid, IDC_TEXTURE_LIST), CB_GETCURSEL, 0, 0), TextureSky);
    EXPECT_FALSE(IsWindowVisible(d.Control(liquid, IDC_CUSTOM_IMAGE_LABEL)));

    chooser = ChooseCustomEntry(d);
    ASSERT_NE(chooser, nullptr);
    // The file name box of the chooser (cmb13), then "Open".
    SetDlgItemTextA(chooser, 0x47C, picture.c_str());
    PostMessageA(chooser, WM_COMMAND, IDOK, 0);
    d.WaitUntilClosed(chooser);
    EXPECT_EQ(EffectSettingsOfTheApp().textureMode, TextureCustom);
    // The comparison ignores case because Windows file names do, and the chooser may return the
    // path in another spelling.
    EXPECT_STRCASEEQ(EffectSettingsOfTheApp().customImagePath, picture.c_str());
    HWND label = d.Control(liquid, IDC_CUSTOM_IMAGE_LABEL);
    EXPECT_TRUE(IsWindowVisible(label));
    EXPECT_STRCASEEQ(d.Text(label).c_str(), "meniscus-lake.png");
    Accept(d);
  });
  DeleteFileA(picture.c_str());
  EXPECT_EQ(LoadInteger(TEXTURE_MODE_INDEX), TextureCustom);
}

TEST_F(SettingsDialogTest, SwatchesActAsButtonsOnlyUnderTheCursor) {
  RunSettingsDialog([](DialogDriver& d) {
    HWND page = d.Page(LIQUID.c_str());
    HWND swatch = GetDlgItem(page, IDC_MAX_COLOR_SWATCH);
    // A release away from both swatches opens nothing.
    SetCursorPos(0, 0);
    PostMessageA(page, WM_LBUTTONUP, 0, 0);
    // That nothing opens can be seen only by waiting. Half a second is spent here, while an
    // expected chooser gets up to 10000.
    EXPECT_EQ(d.WaitForOwnedDialog(d.Dialog(), 500), nullptr);
    RECT area;
    GetWindowRect(swatch, &area);
    // GetWindowRect and SetCursorPos both use screen coordinates, so the middle needs no
    // conversion. Both releases carry the same zero position in their message, so the difference
    // lies in where the cursor is.
    SetCursorPos((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    PostMessageA(page, WM_LBUTTONUP, 0, 0);
    HWND chooser = d.WaitForOwnedDialog(d.Dialog(), 10000);
    ASSERT_NE(chooser, nullptr);
    PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
    d.WaitUntilClosed(chooser);
    // Cancelling the colour chooser leaves the default white in place.
    EXPECT_EQ(EffectSettingsOfTheApp().maxColor, 0xFFFFFF);
    // On another page the liquid page's swatches do nothing.
    d.SelectTab(2);
    // This takes the command route instead of the mouse, and it too must open nothing while
    // another tab is shown.
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_MAX_COLOR_SWATCH, 0), 0);
    EXPECT_EQ(d.WaitForOwnedDialog(d.Dialog(), 500), nullptr);
    Cancel(d);
  });
}

// The custom colours array each colour chooser of the dialog's thread was given: the chooser
// starts with its CHOOSECOLOR as WM_INITDIALOG's lParam.
class ChooserWatch {
public:
  explicit ChooserWatch(HWND dialog) {
    // Set before the hook is installed, because Record can run on the dialog's thread from that
    // moment on and looks for the object here.
    watch = this;
    // The hook covers only the dialog's thread. That thread belongs to this process, so no module
    // handle is needed for the procedure.
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, Record, nullptr,
                              GetWindowThreadProcessId(dialog, nullptr));
  }
  // A copy would remove the same hook a second time, and the static pointer can name only one
  // object, so just one watch may exist at a time.
  ChooserWatch(const ChooserWatch&) = delete;
  ChooserWatch& operator=(const ChooserWatch&) = delete;
  ~ChooserWatch() {
    // The hook goes first, so no new call starts while the pointer is being cleared.
    UnhookWindowsHookEx(hook_);
    watch = nullptr;
  }
  bool Watching() const { return hook_ != nullptr; }

  // The custom colours of the chooser window, once it has started; null before.
  const COLORREF* CustomColoursOf(HWND chooser) {
    // Record adds entries on the dialog's thread, so the list is read under the lock.
    std::lock_guard<std::mutex> lock(mutex_);
    // The pointer returned leads to the array handed to the chooser, not to a copy. Colours added
    // later can be read through it, but only as long as the dialog keeps that array.
    for (const auto& [window, colours] : started_)
      if (window == chooser)
        return colours;
    return nullptr;
  }

private:
  static LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // Other dialogs receive WM_INITDIALOG too, and their lParam means something else. Only a
    // window with the colour chooser's "add" button has a CHOOSECOLOR there, so that is checked
    // before the cast below.
    if (code == HC_ACTION && sent->message == WM_INITDIALOG && sent->lParam && watch &&
        GetDlgItem(sent->hwnd, COLOR_ADD)) {
      std::lock_guard<std::mutex> lock(watch->mutex_);
      const auto* chooser = reinterpret_cast<const CHOOSECOLORA*>(sent->lParam);
      watch->started_.emplace_back(sent->hwnd, chooser->lpCustColors);
    }
    // The call is passed on whether or not it was recorded, so that other hooks on the thread
    // still see the message.
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  // A hook procedure receives no pointer of the caller's own, so the object has to be reachable
  // through a static member.
  static inline ChooserWatch* watch = nullptr;
  HHOOK hook_ = nullptr;
  std::mutex mutex_;
  std::vector<std::pair<HWND, const COLORREF*>> started_;
};

// The user mixes a colour in the chooser ("Red", "Green", "Blue") and adds it to the custom
// colours.
void AddCustomColour(DialogDriver& d, HWND chooser, int red, int green, int blue) {
  SetDlgItemInt(chooser, COLOR_RED, red, FALSE);
  SetDlgItemInt(chooser, COLOR_GREEN, green, FALSE);
  SetDlgItemInt(chooser, COLOR_BLUE, blue, FALSE);
  // The click comes last, since the button adds whatever colour the three boxes hold at that
  // moment.
  d.Click(GetDlgItem(chooser, COLOR_ADD));
}

TEST_F(SettingsDialogTest, ColoursAddedInOneChooserAreOfferedByTheNext) {
  RunSettingsDialog([](DialogDriver& d) {
    ChooserWatch choosers(d.Dialog());
    ASSERT_TRUE(choosers.Watching());
    HWND page = d.Page(LIQUID.c_str());
    // The command opens the chooser without depending on the cursor. It is posted because the
    // chooser is modal and a sent message would wait for it to close.
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_MIN_COLOR_SWATCH, 0), 0);
    HWND chooser = d.WaitForOwnedDialog(d.Dialog(), 10000);
    ASSERT_NE(chooser, nullptr);
    const COLORREF* first = choosers.CustomColoursOf(chooser);
    ASSERT_NE(first, nullptr);
    // Three different numbers make exchanged colour channels visible in the comparison with
    // RGB(18, 52, 86).
    AddCustomColour(d, chooser, 18, 52, 86);
    EXPECT_EQ(first[0], RGB(18, 52, 86)) << "the chooser did not add the colour";
    // Cancelling gives up the chosen colour but not the added one: the next chooser must still
    // offer it, while the minimum and maximum colours keep their defaults.
    PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
    d.WaitUntilClosed(chooser);

    // The other swatch's chooser, after the first was given up.
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_MAX_COLOR_SWATCH, 0), 0);
    chooser = d.WaitForOwnedDialog(d.Dialog(), 10000);
    ASSERT_NE(chooser, nullptr);
    const COLORREF* second = choosers.CustomColoursOf(chooser);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second[0], RGB(18, 52, 86)) << "the custom colour was lost between choosers";
    PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
    d.WaitUntilClosed(chooser);
    EXPECT_EQ(EffectSettingsOfTheApp().minColor, 0);
    EXPECT_EQ(EffectSettingsOfTheApp().maxColor, 0xFFFFFF);
    Cancel(d);
  });
}

TEST_F(SettingsDialogTest, F1OnAPageShowsTheHelpOnce) {
  RunSettingsDialog([](DialogDriver& d) {
    const std::string caption = Decoded(literal::HelpCaption);
    // What the system makes of F1 on the focused control; a posted key would bypass it.
    constexpr UINT WM_KEYF1 = 0x004D;
    PostMessageA(d.Control(LIQUID.c_str(), IDC_SPEED_SLIDER), WM_KEYF1, 0, 0);
    HWND box = d.WaitForMessageBox(caption, 5000);
    ASSERT_NE(box, nullptr);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    // The first box has to be gone before the next look, or it would be found again and taken for
    // a second one.
    d.WaitUntilClosed(box);
    // By default a help request that a window does not handle goes on to its parent, so both page
    // and dialog could answer one key. A second box would mean that both did.
    EXPECT_EQ(d.WaitForMessageBox(caption, 500), nullptr);
    Cancel(d);
  });
}

// An empty latest version means that none is stored. The two counts are the prompts expected at
// the first and second opening, and the last member says whether the status line shows its notice
// and is enabled.
struct PromptCase {
  const char* name;
  const char* latest;
  int32_t disableAutoUpdate;
  int promptsFirst;
  int promptsSecond;
  bool notice;
};

// The case's name, which the test runner also shows for the parameter (its bytes otherwise).
void PrintTo(const PromptCase& c, std::ostream* out) {
  *out << c.name;
}

class NewVersionTest : public SettingsDialogTest,
                       public ::testing::WithParamInterface<PromptCase> {};

TEST_P(NewVersionTest, PromptsAtMostOncePerVersion) {
  const PromptCase& c = GetParam();
  if (c.latest[0] != '\0')
    StoreText(LATEST_VERSION_INDEX, c.latest);
  StoreInteger(DISABLE_AUTO_UPDATE_INDEX, c.disableAutoUpdate);
  const std::string notice = Decoded(literal::StatusNotice);
  for (int opening = 0; opening < 2; ++opening) {
    // The second opening gets a new object, so it can know of the first prompt only through the
    // registry.
    Restart();
    // Starts at -1, so a count that is never filled in matches neither 0 nor 1.
    int prompts = -1;
    RunSettingsDialog(
        [&](DialogDriver& d) {
          HWND status = GetDlgItem(d.Dialog(), IDC_STATUS_LINE);
          EXPECT_EQ(d.Text(status), c.notice ? notice : "");
          EXPECT_EQ(IsWindowEnabled(status) != FALSE, c.notice);
          // The dialog is cancelled both times, and the "Newer" case still expects no second
          // prompt: that a version was announced has to be remembered without "Accept".
          Cancel(d);
        },
        PromptAnswer::No, &prompts);
    EXPECT_EQ(prompts, opening == 0 ? c.promptsFirst : c.promptsSecond) << c.latest;
  }
  // Cancelled openings count as well, so two rounds give 2.
  EXPECT_EQ(LoadInteger(DIALOG_OPEN_COUNT_INDEX), 2);
}

// Compared with 2.1, "v2.2" is newer and prompts once. Disabled updates suppress the prompt but
// not the notice, and an equal, absent or unreadable version gives neither.
INSTANTIATE_TEST_SUITE_P(Versions, NewVersionTest,
                         ::testing::Values(PromptCase{"Newer", "v2.2", 0, 1, 0, true},
                                           PromptCase{"NewerNoUpdates", "v2.2", 1, 0, 0, true},
                                           PromptCase{"Same", "v2.1", 0, 0, 0, false},
                                           PromptCase{"Empty", "", 0, 0, 0, false},
                                           PromptCase{"NotANumber", "vnext", 0, 0, 0, false}),
                         [](const ::testing::TestParamInfo<PromptCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(SettingsDialogTest, CopyPutsTheReportWithItsTrailerOnTheClipboard) {
  RunSettingsDialog([](DialogDriver& d) {
    d.SelectTab(3);
    // Posted because the click leads to a message box, and the script has to stay free to find and
    // close it.
    PostMessageA(d.Control(SYSTEM_INFO.c_str(), IDC_COPY_SYSTEM_INFO), BM_CLICK, 0, 0);
    HWND box = d.WaitForMessageBox(Decoded(literal::CopiedCaption), 20000);
    ASSERT_NE(box, nullptr);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    Cancel(d);
  });
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_TEXT);
  // The memory belongs to the clipboard: it is copied into the string while locked and must not be
  // freed here. Without text on the clipboard the string is empty and the search below fails.
  std::string text = data ? static_cast<const char*>(GlobalLock(data)) : "";
  if (data)
    GlobalUnlock(data);
  CloseClipboard();
  const size_t trailer = text.rfind("-- Meniscus 2.1 screen saver, report taken ");
  ASSERT_NE(trailer, std::string::npos) << text;
  // The trailer must not stand at the very start, so some report text comes before it.
  EXPECT_GT(trailer, 0u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// The dialog of a run with /c is owned by the foreground window, and with /c:N by window N.
TEST_F(SettingsDialogTest, ABareCOwnsTheDialogByTheForegroundWindowAndCNByTheGivenOne) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  HWND front = CreateWindowExA(0, "STATIC", "front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                               100, nullptr, nullptr, instance, nullptr);
  HWND given = CreateWindowExA(0, "STATIC", "given", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 10, 200,
                               100, nullptr, nullptr, instance, nullptr);
  ASSERT_NE(front, nullptr);
  ASSERT_NE(given, nullptr);
  const struct {
    std::string commandLine;
    HWND owner;
  } cases[] = {
      {"Meniscus.scr /c", front},
      {"Meniscus.scr /c:" + std::to_string(reinterpret_cast<uintptr_t>(given)), given},
  };
  // RunProgram returns only when the dialog has closed, so a second thread has to find the dialog,
  // note its owner and cancel it.
  for (const auto& c : cases) {
    // Repeated for each case, since the previous dialog may have left another window in front.
    SetForegroundWindow(front);
    ASSERT_EQ(GetForegroundWindow(), front) << c.commandLine;
    HWND owner = nullptr;
    // The thread's number is captured here, while still on the test's thread. Asked for inside the
    // lambda, it would be the watcher's own and no dialog would be found.
    std::thread watcher([&owner, thread = GetCurrentThreadId()] {
      HWND dialog = nullptr;
      // Looks every 20 milliseconds, up to 1000 times or about 20 seconds, until the dialog exists
      // and is visible.
      for (int look = 0; look < 1000 && !(dialog && IsWindowVisible(dialog)); ++look) {
        Sleep(20);
        dialog = FindSettingsDialog(thread);
      }
      if (dialog) {
        // The owner is read before the cancel is posted, because afterwards the window may be
        // gone.
        owner = GetWindow(dialog, GW_OWNER);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      }
    });
    RunProgram(instance, c.commandLine.c_str(), SW_SHOW,
               []() -> SaverApp* { return new LiquidSaver; });
    // The watcher writes to a local variable of this round, so it has to finish before that
    // variable is read or goes out of scope. If no dialog was found, the owner stays null and the
    // comparison fails.
    watcher.join();
    EXPECT_EQ(owner, c.owner) << c.commandLine;
  }
  DestroyWindow(front);
  DestroyWindow(given);
}

} // namespace
