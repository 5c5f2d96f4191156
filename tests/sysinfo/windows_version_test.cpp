// Windows names over the version numbers, the version text and the server test.
#include <gtest/gtest.h>

#include "sysinfo/windows_version.h"

namespace {

struct VersionCase {
  WindowsVersionInfo info; // platform, major, minor, build, service pack, product type
  const char* name;
  const char* versionText;
  bool tellsEdition;
};

constexpr uint32_t WS = PRODUCT_WORKSTATION;
constexpr uint32_t DC = PRODUCT_DOMAIN_CONTROLLER;
constexpr uint32_t SV = PRODUCT_SERVER;

const VersionCase VERSION_CASES[] = {
    {{1, 4, 10, 2222, ""}, "Windows 98 SE", "4.10.2222 ", false},
    {{1, 4, 10, 1998, ""}, "Windows 98", "4.10.1998 ", false},
    {{1, 4, 10, 1500, ""}, "unknown Windows version", "4.10.1500 ", false},
    {{1, 4, 10, 2182, " A "}, "Windows 98 SP1", "4.10.2182  A ", false},
    {{1, 4, 10, 2183, ""}, "Windows 98 SE", "4.10.2183 ", false},
    // Windows 9x keeps major and minor in the high word of the build number.
    {{1, 4, 10, 0x040A07CE, ""}, "Windows 98", "4.10.1998 ", false},
    {{1, 4, 0, 949, ""}, "unknown Windows version", "4.0.949 ", false},
    {{1, 4, 0, 950, ""}, "Windows 95", "4.0.950 ", false},
    {{1, 4, 0, 1080, " B"}, "Windows 95 SP1", "4.0.1080  B", false},
    {{1, 4, 3, 1081, ""}, "Windows 95 OSR2", "4.3.1081 ", false},
    {{1, 4, 90, 3000, " "}, "Windows ME", "4.90.3000  ", false},
    {{1, 4, 50, 3000, ""}, "unknown Windows version", "4.50.3000 ", false},
    {{1, 5, 0, 2222, ""}, "unknown Windows version", "5.0.2222 ", false},
    {{1, 6, 1, 7601, "", SV}, "unknown Windows version", "6.1.7601 ", false},
    {{2, 3, 51, 1057, ""}, "Windows NT 3.51", "3.51.1057 ", false},
    {{2, 4, 0, 1381, "Service Pack 6"}, "Windows NT 4", "4.0.1381 Service Pack 6", false},
    // Up to XP the report says " Server" after the name itself, whatever the product type.
    {{2, 4, 0, 1381, "Service Pack 6", SV}, "Windows NT 4", "4.0.1381 Service Pack 6", false},
    {{2, 5, 0, 2195, ""}, "Windows 2000", "5.0.2195 ", false},
    {{2, 5, 0, 2195, "", DC}, "Windows 2000", "5.0.2195 ", false},
    {{2, 5, 1, 2600, "Service Pack 1"}, "Windows XP", "5.1.2600 Service Pack 1", false},
    {{2, 5, 1, 2600, "Service Pack 3", WS}, "Windows XP", "5.1.2600 Service Pack 3", false},
    {{2, 5, 2, 3790, ""}, "unknown Windows version", "5.2.3790 ", false},
    {{2, 6, 0, 6002, "Service Pack 2", WS}, "Windows Vista", "6.0.6002 Service Pack 2", true},
    {{2, 6, 0, 6003, "Service Pack 2", SV}, "Windows Server 2008", "6.0.6003 Service Pack 2", true},
    {{2, 6, 1, 7601, "Service Pack 1", WS}, "Windows 7", "6.1.7601 Service Pack 1", true},
    {{2, 6, 1, 7600, ""}, "Windows 7", "6.1.7600 ", true}, // no product type: a workstation
    {{2, 6, 1, 7601, "Service Pack 1", SV},
     "Windows Server 2008 R2",
     "6.1.7601 Service Pack 1",
     true},
    {{2, 6, 1, 7601, "Service Pack 1", DC},
     "Windows Server 2008 R2",
     "6.1.7601 Service Pack 1",
     true},
    {{2, 6, 2, 9200, "", WS}, "Windows 8", "6.2.9200 ", true},
    {{2, 6, 2, 9200, "", SV}, "Windows Server 2012", "6.2.9200 ", true},
    {{2, 6, 3, 9600, "", WS}, "Windows 8.1", "6.3.9600 ", true},
    {{2, 6, 3, 9600, "", DC}, "Windows Server 2012 R2", "6.3.9600 ", true},
    {{2, 6, 4, 9841, "", WS}, "unknown Windows version", "6.4.9841 ", false},
    {{2, 7, 0, 7000, "", WS}, "unknown Windows version", "7.0.7000 ", false},
    {{2, 10, 0, 10240, "", WS}, "Windows 10", "10.0.10240 ", true},
    {{2, 10, 0, 19045, "", WS}, "Windows 10", "10.0.19045 ", true},
    {{2, 10, 0, 21999, "", WS}, "Windows 10", "10.0.21999 ", true},
    {{2, 10, 0, 22000, "", WS}, "Windows 11", "10.0.22000 ", true},
    {{2, 10, 0, 26100, "", WS}, "Windows 11", "10.0.26100 ", true},
    // Only the low 16 bits of the build count (84536 would be past 22000).
    {{2, 10, 0, 0x00014A38, "", WS}, "Windows 10", "10.0.19000 ", true},
    {{2, 10, 0, 14393, "", SV}, "Windows Server 2016", "10.0.14393 ", true},
    {{2, 10, 0, 17762, "", DC}, "Windows Server 2016", "10.0.17762 ", true},
    {{2, 10, 0, 17763, "", SV}, "Windows Server 2019", "10.0.17763 ", true},
    {{2, 10, 0, 20347, "", SV}, "Windows Server 2019", "10.0.20347 ", true},
    {{2, 10, 0, 20348, "", DC}, "Windows Server 2022", "10.0.20348 ", true},
    {{2, 10, 0, 26100, "", SV}, "Windows Server 2025", "10.0.26100 ", true},
    {{2, 10, 1, 22000, "", WS}, "unknown Windows version", "10.1.22000 ", false},
    {{3, 2, 11, 9200, "x"}, "Windows CE", "", false},
    {{3, 10, 0, 19045, "", WS}, "Windows CE", "", false},
    {{0, 3, 10, 0, ""}, "unknown Windows version", "", false},
};

TEST(WindowsVersion, NamesAndVersionTexts) {
  for (const VersionCase& test : VERSION_CASES) {
    const WindowsVersionInfo& info = test.info;
    SCOPED_TRACE(testing::Message() << info.platform << " " << info.major << "." << info.minor
                                    << "." << info.build << " type " << info.productType);
    EXPECT_EQ(WindowsNameFor(&info), test.name);
    EXPECT_EQ(VersionTextFor(&info), test.versionText);
    EXPECT_EQ(WindowsNameTellsEdition(&info), test.tellsEdition);
  }
}

TEST(WindowsVersion, NoInformationGivesTheFallbacks) {
  EXPECT_EQ(WindowsNameFor(nullptr), "unknown Windows version");
  EXPECT_EQ(VersionTextFor(nullptr), "");
  EXPECT_FALSE(WindowsNameTellsEdition(nullptr));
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
