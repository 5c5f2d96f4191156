// Resource ids of Meniscus.scr. The numbers are fixed; the code uses the names.
#pragma once

#define IDI_MENISCUS 100

// The saver's name in Windows' list of screen savers: string 1 of the module.
#define IDS_DESCRIPTION 1

// Controls the code never addresses.
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Dialog templates: the settings dialog and its pages.
#define IDD_GENERAL_PAGE 106
#define IDD_SYSTEM_INFO_PAGE 107
#define IDD_LIQUID_PAGE 111
#define IDD_SETTINGS 2003
#define IDD_EMPTY_PAGE 2004
#define IDD_MOVEMENT_PAGE 2005

// Logo bitmaps: the system information page's and the settings dialog's.
#define IDB_SYSTEM_INFO_LOGO 132
#define IDB_MAKER_LOGO 133

// The manifest of the program (common controls 6, DPI awareness).
#define IDR_MANIFEST 1

// Settings dialog.
#define IDC_ACCEPT 1
#define IDC_CANCEL 2
#define IDC_PAGE_TABS 1001
#define IDC_MAKER_LOGO 1047
#define IDC_STATUS_LINE 1054

// Liquid page. Id 3 is also the movement page's "Defaults"; they are told apart by their page.
#define IDC_RESET_DEFAULTS 3
#define IDC_SPEED_LABEL 1025
#define IDC_COMPLEXITY_LABEL 1026
#define IDC_CUSTOM_IMAGE_LABEL 1037
#define IDC_COLOR_TWEAK 1081
#define IDC_MAX_DRIPS_SLIDER 1095
#define IDC_MAX_DRIPS_LABEL 1096
#define IDC_WAVE_HEIGHT_SLIDER 1097
#define IDC_WAVE_HEIGHT_LABEL 1098
#define IDC_SPEED_SLIDER 1113
#define IDC_COMPLEXITY_SLIDER 1114
#define IDC_MIN_COLOR_TEXT 1119
#define IDC_MAX_COLOR_TEXT 1120
#define IDC_MIN_COLOR_SWATCH 1123
#define IDC_MAX_COLOR_SWATCH 1124
#define IDC_TEXTURE_LIST 1125
#define IDC_SMOOTH_REFLECTIONS 1126

// Movement page.
#define IDC_MOVEMENT_DEFAULTS 3
#define IDC_ROTATE_X_TIME 1030
#define IDC_ROTATE_X_AMPLITUDE 1031
#define IDC_ROTATE_Y_TIME 1032
#define IDC_ROTATE_Y_AMPLITUDE 1033
#define IDC_ROTATE_Z_TIME 1034
#define IDC_ROTATE_Z_AMPLITUDE 1035
#define IDC_ZOOM_TIME 1036
#define IDC_ZOOM_AMPLITUDE 1037
#define IDC_ENABLE_MOVEMENT 1038
#define IDC_MOVEMENT_WARNING 1039

// General page.
#define IDC_STOP_WHEN_MONITOR_OFF 1002
#define IDC_SHOW_FRAME_RATE 1003
#define IDC_RESOLUTION_LIST 1022
#define IDC_DISABLE_AUTO_UPDATE 1044
#define IDC_MULTI_MONITOR_LABEL 1060
#define IDC_MULTI_MONITOR_LIST 1061
#define IDC_LIMIT_FRAME_RATE 1062

// System information page.
#define IDC_SYSTEM_INFO_LOGO 1049
#define IDC_COPY_SYSTEM_INFO 1050
#define IDC_ABOUT_TEXT 1051
