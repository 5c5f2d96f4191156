// The Linux line of the report: os-release read as the shell reads it, and the kernel beside it.
#include "sysinfo/linux_release.h"

#include <gtest/gtest.h>

namespace {

TEST(OsRelease, NamesTheDistribution) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
       "VERSION_ID=\"12\"\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"NAME=Fedora\nVERSION=\"39 (Workstation Edition)\"\n", "Fedora 39 (Workstation Edition)"},
      {"NAME='Arch Linux'\nID=arch\n", "Arch Linux"},
      {"# comment\n\n  PRETTY_NAME = \"x\"\nPRETTY_NAME=\"Say \\\"hi\\\" \\$HOME\"\n",
       "Say \"hi\" $HOME"},
      {"PRETTY_NAME=Alpine\\ Linux\r\n", "Alpine Linux"},
      {"PRETTY_NAME=\"\"\nNAME=Gentoo\n", "Gentoo"},
      {"PRETTY_NAME=plain trailing words\n", "plain"},
      {"ID=debian\nVERSION=12\n", ""},
      {"", ""},
      {"garbage without equals\n=\nNAME\n", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OsReleaseName(c.text), c.name) << c.text;
  }
}

TEST(OsRelease, PutsTheKernelBesideTheDistribution) {
  EXPECT_EQ(LinuxSystemText("Debian GNU/Linux 12 (bookworm)", "Linux", "6.1.0-28-amd64", "x86_64"),
            "Debian GNU/Linux 12 (bookworm), kernel Linux 6.1.0-28-amd64 x86_64");
  EXPECT_EQ(LinuxSystemText("", "Linux", "6.1.0", ""), "Linux, kernel Linux 6.1.0");
  EXPECT_EQ(LinuxSystemText("Gentoo", "", "", ""), "Gentoo");
}

} // namespace
