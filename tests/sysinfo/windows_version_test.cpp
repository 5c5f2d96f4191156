// Windows names over the version numbers, the version text and the server test.
#include <gtest/gtest.h>

#include "sysinfo/windows_version.h"

namespace {

struct VersionCase {
  WindowsVersionInfo info;
  const char* name;
  const char* versionText;
};

const VersionCase VERSION_CASES[] = {
    {{1, 4, 10, 2222, ""}, "Windows 98 SE", "4.10.2222 "},
    {{1, 4, 10, 1998, ""}, "Windows 98", "4.10.1998 "},
    {{1, 4, 10, 1500, ""}, "unknown Windows version", "4.10.1500 "},
    {{1, 4, 10, 2182, " A "}, "Windows 98 SP1", "4.10.2182  A "},
    {{1, 4, 10, 2183, ""}, "Windows 98 SE", "4.10.2183 "},
    // Windows 9x keeps major and minor in the high word of the build number.
    {{1, 4, 10, 0x040A07CE, ""}, "Windows 98", "4.10.1998 "},
    {{1, 4, 0, 949, ""}, "unknown Windows version", "4.0.949 "},
    {{1, 4, 0, 950, ""}, "Windows 95", "4.0.950 "},
    {{1, 4, 0, 1080, " B"}, "Windows 95 SP1", "4.0.1080  B"},
    {{1, 4, 3, 1081, ""}, "Windows 95 OSR2", "4.3.1081 "},
    {{1, 4, 90, 3000, " "}, "Windows ME", "4.90.3000  "},
    {{1, 4, 50, 3000, ""}, "unknown Windows version", "4.50.3000 "},
    {{1, 5, 0, 2222, ""}, "unknown Windows version", "5.0.2222 "},
    {{2, 3, 51, 1057, ""}, "Windows NT 3.51", "3.51.1057 "},
    {{2, 4, 0, 1381, "Service Pack 6"}, "Windows NT 4", "4.0.1381 Service Pack 6"},
    {{2, 5, 0, 2195, ""}, "Windows 2000", "5.0.2195 "},
    {{2, 5, 1, 2600, "Service Pack 1"}, "Windows XP", "5.1.2600 Service Pack 1"},
    {{2, 5, 2, 3790, ""}, "unknown Windows version", "5.2.3790 "},
    {{2, 10, 0, 19045, ""}, "unknown Windows version", "10.0.19045 "},
    {{3, 2, 11, 9200, "x"}, "Windows CE", ""},
    {{0, 3, 10, 0, ""}, "unknown Windows version", ""},
};

TEST(WindowsVersion, NamesAndVersionTexts) {
  for (const VersionCase& test : VERSION_CASES) {
    const WindowsVersionInfo& info = test.info;
    SCOPED_TRACE(testing::Message()
                 << info.platform << " " << info.major << "." << info.minor << "." << info.build);
    EXPECT_EQ(WindowsNameFor(&info), test.name);
    EXPECT_EQ(VersionTextFor(&info), test.versionText);
  }
}

TEST(WindowsVersion, NoInformationGivesTheFallbacks) {
  EXPECT_EQ(WindowsNameFor(nullptr), "unknown Windows version");
  EXPECT_EQ(VersionTextFor(nullptr), "");
}

TEST(WindowsVersion, ServerProductTypeIgnoresCaseOnly) {
  for (const char* server : {"SERVERNT", "ServerNT", "servernt", "sErVeRnT"}) {
    EXPECT_TRUE(IsServerProductType(server)) << server;
  }
  for (const char* other : {"WinNT", "LanmanNT", "SERVERNT2", "SERVERN", " SERVERNT", ""}) {
    EXPECT_FALSE(IsServerProductType(other)) << other;
  }
}

} // namespace
