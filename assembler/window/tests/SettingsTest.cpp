// The settings file: where it lives, the defaults, the reading rules and the
// order in which the keys are written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "assembler/window/Settings.h"
#include "tests/support/TestKit.h"

namespace brevik {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  // The file sits in a korvid subfolder that does not exist yet, so the first write must create
  // it.
  std::string Path() const { return fDir.file("korvid/KORVID.INI"); }
  void Write(const std::string& text) {
    WindowSettings none;
    std::string error;
    // Writing the defaults first creates the folder; the test's raw text then replaces the file.
    ASSERT_TRUE(WriteSettings(Path(), none, error)) << error;  // creates the folder
    testkit::writeFile(Path(), text);
  }
  testkit::TempDir fDir;
};

// Mirrors the default member values of WindowChoices and WindowSettings, so it must change with
// them.
void ExpectDefaults(const WindowSettings& s) {
  const WindowChoices& c = s.Choices;
  EXPECT_EQ(c.SourceFile, "");
  EXPECT_EQ(c.Radix, 0);
  EXPECT_EQ(c.WarningLevel, 0);
  EXPECT_EQ(c.HexOutput, 0);
  EXPECT_TRUE(c.ErrorFile);
  EXPECT_TRUE(c.ListFile);
  EXPECT_FALSE(c.CrossReferenceFile);
  EXPECT_FALSE(c.ObjectFile);
  EXPECT_TRUE(c.CaseSensitive);
  EXPECT_FALSE(c.EnhancedMode);
  EXPECT_EQ(c.MacroExpansion, 0);
  EXPECT_EQ(c.Processor, "Default");
  EXPECT_EQ(c.TabSize, 8);
  EXPECT_EQ(c.ExtraOptions, "");
  EXPECT_EQ(s.Top, -1);
  EXPECT_EQ(s.Left, -1);
}

TEST_F(SettingsTest, MissingFileGivesTheDefaults) {
  ExpectDefaults(ReadSettings(Path()));
  // An empty path, which stands for no settings folder, also gives the defaults.
  ExpectDefaults(ReadSettings(""));
}

TEST_F(SettingsTest, BadValuesGiveTheDefaults) {
  // Each value is refused for its own reason: a trailing letter, item 7 of a four-item group, a
  // negative item, an empty text, a doubled sign, an inner blank. Keys under [OTHER] are ignored.
  Write("[BREVIKWIN]\r\nRadix=abc\r\nWarningLevel=1x\r\nHexOutput=7\r\nMacroExpansion=-1\r\n"
        "TabSize=\r\nTop=--3\r\nLeft= 12 5\r\n"
        "[OTHER]\r\nSourceFile=elsewhere.asm\r\nErrorFile=OFF\r\n");
  ExpectDefaults(ReadSettings(Path()));
}

TEST_F(SettingsTest, ReadsEveryKey) {
  // The section name is matched in lower case, blanks around "=" are dropped, "+4" reads as 4, and
  // Top=99 in [other] is ignored.
  Write("; written by hand\n[other]\nTop=99\n[brevikwin]\n"
        "SourceFile = /home/me/prog.asm\nRadix=3\nWarningLevel=2\nHexOutput=1\n"
        "ErrorFile=OFF\nListFile=on\nXrefFile=ON\nObjectFile=ON\nCaseSensitive=Off\n"
        "EnhancedMode=ON\nMacroExpansion=2\nProcessor=KB120\nTabSize=+4\n"
        "ExtraOptions=/dX=1 /q\nTop=-20\nLeft=300\n");
  WindowSettings s = ReadSettings(Path());
  const WindowChoices& c = s.Choices;
  EXPECT_EQ(c.SourceFile, "/home/me/prog.asm");
  EXPECT_EQ(c.Radix, 3);
  EXPECT_EQ(c.WarningLevel, 2);
  EXPECT_EQ(c.HexOutput, 1);
  EXPECT_FALSE(c.ErrorFile);
  EXPECT_FALSE(c.ListFile) << "a switch is on only for \"ON\"";
  EXPECT_TRUE(c.CrossReferenceFile);
  EXPECT_TRUE(c.ObjectFile);
  EXPECT_FALSE(c.CaseSensitive);
  EXPECT_TRUE(c.EnhancedMode);
  EXPECT_EQ(c.MacroExpansion, 2);
  EXPECT_EQ(c.Processor, "KB120");
  EXPECT_EQ(c.TabSize, 4);
  EXPECT_EQ(c.ExtraOptions, "/dX=1 /q");
  EXPECT_EQ(s.Top, -20);
  EXPECT_EQ(s.Left, 300);
}

TEST_F(SettingsTest, LongValuesAreCutTo249Characters) {
  // A 300-character value reads back as its first 249 characters.
  Write("[BREVIKWIN]\nExtraOptions=" + std::string(300, 'x') + "\n");
  EXPECT_EQ(ReadSettings(Path()).Choices.ExtraOptions, std::string(249, 'x'));
}

TEST_F(SettingsTest, WritesTheKeysInTheirOrder) {
  WindowSettings s;
  s.Choices.SourceFile = "/src/prog.asm";
  s.Choices.Radix = 2;
  s.Choices.ListFile = false;
  s.Choices.CrossReferenceFile = true;
  s.Choices.Processor = "KB123";
  s.Choices.TabSize = 4;
  // Moved in, not assigned from the literal: GCC 12 at -O3 takes that assignment
  // to an empty string for a read of its unset bytes.
  s.Choices.ExtraOptions = std::string("/q");
  s.Top = 10;
  s.Left = 20;
  std::string error;
  ASSERT_TRUE(WriteSettings(Path(), s, error)) << error;
  // Lines end in CRLF, the cross-reference switch is stored as XrefFile, and switches are written
  // as ON or OFF.
  EXPECT_EQ(testkit::readFile(Path()),
            "[BREVIKWIN]\r\n"
            "SourceFile=/src/prog.asm\r\n"
            "Radix=2\r\n"
            "WarningLevel=0\r\n"
            "HexOutput=0\r\n"
            "ErrorFile=ON\r\n"
            "ListFile=OFF\r\n"
            "XrefFile=ON\r\n"
            "ObjectFile=OFF\r\n"
            "CaseSensitive=ON\r\n"
            "EnhancedMode=OFF\r\n"
            "MacroExpansion=0\r\n"
            "Processor=KB123\r\n"
            "TabSize=4\r\n"
            "ExtraOptions=/q\r\n"
            "Top=10\r\n"
            "Left=20\r\n");
  WindowSettings back = ReadSettings(Path());
  EXPECT_EQ(back.Choices.SourceFile, "/src/prog.asm");
  EXPECT_EQ(back.Choices.Radix, 2);
  EXPECT_FALSE(back.Choices.ListFile);
  EXPECT_EQ(back.Choices.Processor, "KB123");
  EXPECT_EQ(back.Left, 20);
}

TEST_F(SettingsTest, OtherSectionsSurviveARewrite) {
  // The rewrite keeps the other sections and the blank line where they were, replaces the keys it
  // knows, and leaves the unknown key Legacy after its own keys.
  Write("[VIEWER]\nWidth=640\n\n[BREVIKWIN]\nTop=5\nLegacy=1\nRadix=3\n[LAST]\nA=b\n");
  std::string error;
  ASSERT_TRUE(WriteSettings(Path(), WindowSettings(), error)) << error;
  EXPECT_EQ(testkit::readFile(Path()),
            "[VIEWER]\r\nWidth=640\r\n\r\n[BREVIKWIN]\r\n"
            "SourceFile=\r\nRadix=0\r\nWarningLevel=0\r\nHexOutput=0\r\nErrorFile=ON\r\n"
            "ListFile=ON\r\nXrefFile=OFF\r\nObjectFile=OFF\r\nCaseSensitive=ON\r\n"
            "EnhancedMode=OFF\r\nMacroExpansion=0\r\nProcessor=Default\r\nTabSize=8\r\n"
            "ExtraOptions=\r\nTop=-1\r\nLeft=-1\r\n"
            "Legacy=1\r\n[LAST]\r\nA=b\r\n");
}

TEST_F(SettingsTest, AFailedWriteKeepsTheOldFile) {
  Write("[BREVIKWIN]\nRadix=2\n");
  // A plain file named blocker makes the path blocker/KORVID.INI impossible to create, so that
  // write must fail.
  testkit::writeFile(fDir.file("blocker"), "a file where a folder should be");
  std::string error;
  EXPECT_FALSE(WriteSettings(fDir.file("blocker/KORVID.INI"), WindowSettings(), error));
  EXPECT_FALSE(error.empty());
  // The file written earlier at Path() still reads back Radix 2.
  EXPECT_EQ(ReadSettings(Path()).Choices.Radix, 2);
}

TEST(SettingsFilePath, UserSettingsFolder) {
  // The variables are saved so they can be put back after the test changes them.
  std::string savedXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(SettingsFilePath(), "/cfg/korvid/KORVID.INI");
  // An empty XDG_CONFIG_HOME counts as unset, so the path falls back to HOME/.config.
  setenv("XDG_CONFIG_HOME", "", 1);
  setenv("HOME", "/home/me", 1);
  EXPECT_EQ(SettingsFilePath(), "/home/me/.config/korvid/KORVID.INI");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  // With neither variable set there is no settings folder, and the path is "".
  EXPECT_EQ(SettingsFilePath(), "");
  // A variable that was empty or unset before the test is left unset afterwards.
  if (!savedXdg.empty()) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  if (!savedHome.empty()) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace brevik
