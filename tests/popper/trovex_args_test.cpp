/*
 * Checks how a command line becomes an Options value and how the program's texts read. ParseArgs
 * splits each parameter into an upper-cased name and trailing switches, and the cases compare both
 * halves. The message functions are pinned to their exact wording, so rewording one means changing
 * its test too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popper/args.h"

namespace {

using trovex::Options;
using trovex::ParseArgs;

// The limit is six because the full syntax has two names and four switches; a seventh parameter
// turns the call into a help request.
TEST(TrovexArgs, HelpForNoneOrMoreThanSix) {
  EXPECT_TRUE(ParseArgs({}).help);
  EXPECT_TRUE(ParseArgs({"A", "B", "C", "D", "E", "F", "G"}).help);
  EXPECT_FALSE(ParseArgs({"A", "B", "/M", "/E", "/N", "/S"}).help);
}

TEST(TrovexArgs, SwitchesAloneGluedAndUpperCased) {
  struct Case {
    std::vector<std::string> params;
    std::vector<std::string> names;
    bool m, e, n, s;
  };
  // Switches come off the end of a parameter: "main/m/e/n/s" leaves MAIN with all four set, while
  // "MAIN/X" stays whole because X is no switch.
  const Case cases[] = {
      {{"main"}, {"MAIN"}, false, false, false, false},
      {{"MAIN", "menus/e"}, {"MAIN", "MENUS"}, false, true, false, false},
      {{"main/m/e/n/s"}, {"MAIN"}, true, true, true, true},
      {{"/S", "main", "/n"}, {"MAIN"}, false, false, true, true},
      {{"MAIN/M", "LIB/M"}, {"MAIN", "LIB"}, true, false, false, false},
      // Only switches: no positional name at all.
      {{"/M", "/E"}, {}, true, true, false, false},
      // "/" also separates directories: switch letters inside a path stay.
      {{"/srv/menus/main"}, {"/SRV/MENUS/MAIN"}, false, false, false, false},
      {{"/srv/menus/main/e"}, {"/SRV/MENUS/MAIN"}, false, true, false, false},
      {{"MAIN/X"}, {"MAIN/X"}, false, false, false, false},
      // Empty parameters give no positional argument.
      {{"", "MAIN"}, {"MAIN"}, false, false, false, false},
      // Only ASCII letters change case.
      {{"caf\x82"}, {"CAF\x82"}, false, false, false, false},
  };
  for (const Case& c : cases) {
    const Options o = ParseArgs(c.params);
    // front() needs a non-empty list, so a case without parameters can't be added here.
    SCOPED_TRACE(c.params.front());
    // Holds for the switches-only case too: help isn't raised merely because no name was given.
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.names, c.names);
    EXPECT_EQ(o.mono, c.m);
    EXPECT_EQ(o.esc, c.e);
    EXPECT_EQ(o.numlock_off, c.n);
    EXPECT_EQ(o.status_bottom, c.s);
  }
}

TEST(TrovexArgs, WildcardsAndTexts) {
  EXPECT_TRUE(trovex::HasWildcard("LIB*.TXL"));
  EXPECT_TRUE(trovex::HasWildcard("LI?"));
  EXPECT_FALSE(trovex::HasWildcard("LIB.TXL"));
  EXPECT_EQ(trovex::IllegalLibraryNameMessage("LIB*.TXL"), "Illegal character in library name: LIB*.TXL");
  EXPECT_EQ(trovex::ScreenNotFoundMessage("MAIN.SQZ"), "Screen \"MAIN.SQZ\" not found");
  EXPECT_EQ(trovex::LibraryNotOpenedMessage("APP.TXL"), "Library \"APP.TXL\" could not be opened");
  EXPECT_EQ(trovex::NotInLibraryMessage("MAIN", "APP.TXL"), "Screen \"MAIN\" not found in library \"APP.TXL\"");
  const auto help = trovex::HelpLines();
  // ASSERT stops the test here on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(help.size(), 7u);
  EXPECT_EQ(help[0], "");
  // rfind from position 0 can match only at the start, so the rest of the line is left open.
  EXPECT_EQ(help[1].rfind("TROVEX v4.0 ", 0), 0u);
  EXPECT_EQ(help[2], "Syntax: TROVEX <ScreenName> [<LibraryName>] [/M] [/E] [/N] [/S]");
  EXPECT_EQ(help[6], "        /S sets \"status\" (unused) line to bottom");
}

}  // namespace
