// The real pellora under a pseudo-terminal: a session that appends, renames,
// packs and extracts, checked afterwards with trovex and txltool; and a
// session that runs a stand-in designer and takes its screen back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/screen/library.h"
#include "zynex/version.h"
#include "runtime/screen/sqz.h"
#include "tests/support/headless.h"
#include "tests/support/pty_screen.h"

namespace zynex {
namespace {

using test::PtyScreen;

// Plays sessions with the built pellora and then checks the files it leaves. The fixture makes a
// library of two screens and two loose SQZ files in a temporary directory, and pellora runs there,
// so short names such as APP resolve. A session alternates keys with waits for the text they
// should bring up, which keeps a key from arriving before its prompt. The library is examined only
// after pellora has exited. The helpers build screen images, move whole files and capture a
// command's output.
const std::string kBin = ZYNEX_BINARY_DIR;
const std::string kPellora = kBin + "/libmanager/pellora";
const std::string kTrovex = kBin + "/popper/trovex";
const std::string kTxltool = kBin + "/tools/txltool/txltool";

// A full screen with `title` on row 5.
std::vector<uint8_t> Screen(const std::string& title) {
  std::vector<uint8_t> cells(80 * 25 * 2);
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x17;
  }
  for (size_t i = 0; i < title.size(); ++i) {
    // A cell is two bytes, character then attribute. Row 5 is index 4, so the first letter goes to
    // cell 4 * 80 + 20 = 340, bytes 680 and 681. A title over 60 letters would run on into row 6.
    cells[(4 * 80 + 20 + i) * 2] = static_cast<uint8_t>(title[i]);
    cells[(4 * 80 + 20 + i) * 2 + 1] = 0x1E;
  }
  return BuildSqzFile({cells.data(), 25}, {1, 1, 80, 25}, 2, {}, {});
}

void Write(const std::string& path, const std::vector<uint8_t>& b) {
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // program opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                              static_cast<std::streamsize>(b.size()));
}

std::vector<uint8_t> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Standard output of a command.
std::string Output(const std::string& command) {
  // The command goes through the shell, so redirections work. Standard error and the exit status
  // are not returned, and a command that cannot be started gives an empty string.
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 512> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

// MAIN is added before HELP, yet the sessions meet HELP as number 1 and MAIN as number 2: pellora
// numbers screens by name, and the steps below count on that.
class PelloraSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ScreenLibrary lib;
    ASSERT_EQ(lib.Create(dir_.file("APP.TXL")), kLibOk);
    ASSERT_EQ(lib.Add("MAIN", Screen("SCREEN MAIN")), kLibOk);
    ASSERT_EQ(lib.Add("HELP", Screen("SCREEN HELP")), kLibOk);
    Write(dir_.file("NEWONE.SQZ"), Screen("SCREEN NEWONE"));
    Write(dir_.file("ZED.SQZ"), Screen("SCREEN ZED"));
    std::filesystem::create_directory(dir_.file("out"));
  }

  void Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = {kPellora};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_TRUE(pty_.spawn(argv, env, dir_.path()));
  }

  // Waits for `text` and says what the screen showed when it did not come.
  void Expect(const std::string& text) {
    ASSERT_TRUE(pty_.wait_for_text(text)) << "waiting for: " << text << "\n" << pty_.screen_text();
  }

  // Members are destroyed in reverse order, so the terminal goes before the directory its program
  // runs in.
  test::TempDir dir_;
  PtyScreen pty_{25, 80};
};

TEST_F(PelloraSession, AppendRenamePackExtractThenThePopperFindsEveryScreen) {
  Start({"APP"});
  Expect("HELP     #  1 List Extract Update Options Help eXit");
  Expect("SCREEN HELP");

  // Append both SQZ files without confirming.
  pty_.send("o");
  Expect("Append screens");
  pty_.send("a");
  Expect("NEWONE.SQZ");
  // One space for each of the two files. ZED as number 4 then proves both arrived, after HELP,
  // MAIN and NEWONE.
  pty_.send("  ");
  pty_.key("Enter");
  Expect("Append without confirming?");
  pty_.send("y");
  Expect("ZED      #  4");

  // Rename HELP to INFO.
  pty_.key("Home");
  Expect("HELP     #  1");
  pty_.send("o");
  Expect("Rename this screen");
  pty_.send("r");
  Expect("Old name: HELP");
  pty_.send("info");
  pty_.key("Enter");
  Expect("INFO     #  1");

  // Mark NEWONE and pack it away.
  pty_.key("Down");
  pty_.key("Down");
  Expect("NEWONE   #  3");
  pty_.send("m");
  Expect("<Marked>");
  pty_.send("o");
  Expect("Pack: remove marked screens");
  pty_.send("p");
  Expect("Packing will destroy 1 marked screens in library.");
  pty_.send("p");
  Expect("ZED      #  3");

  // Extract everything into out/.
  pty_.send("o");
  Expect("Extract marked screens");
  pty_.send("e");
  Expect("No screens marked.  Extract all 3 screens?");
  pty_.send("a");
  Expect("Drive/directory to extract to:");
  pty_.send("\x19");  // Ctrl-Y clears the field
  pty_.send(dir_.file("out"));
  pty_.key("Enter");
  // No text is awaited after the extraction, so the terminal is simply read for a while before the
  // next key.
  pty_.pump(200);

  pty_.key("Esc");
  Expect("Open a library");
  pty_.send("e");
  EXPECT_EQ(pty_.wait_exit(), 0);

  const std::string list = Output(kTxltool + " list " + dir_.file("APP.TXL"));
  for (const std::string name : {"INFO", "MAIN", "ZED"}) {
    EXPECT_NE(list.find(name), std::string::npos) << list;
    EXPECT_TRUE(std::filesystem::exists(dir_.file("out/" + name + ".SQZ"))) << name;
    PtyScreen pop(25, 80);
    ASSERT_TRUE(pop.spawn({kTrovex, name, "APP"}, {}, dir_.path()));
    // Renaming changes the name in the library and not the picture, so INFO still shows the title
    // it had as HELP.
    const std::string shown = name == "INFO" ? "SCREEN HELP" : "SCREEN " + name;
    EXPECT_TRUE(pop.wait_for_text(shown)) << name << "\n" << pop.screen_text();
    // trovex ends with 255 when it cannot find a screen.
    EXPECT_NE(pop.wait_exit(), 255) << name;
  }
  EXPECT_EQ(list.find("NEWONE"), std::string::npos) << list;
  EXPECT_EQ(list.find("HELP"), std::string::npos) << list;
  EXPECT_EQ(Read(dir_.file("out/ZED.SQZ")), Read(dir_.file("ZED.SQZ")));
}

TEST_F(PelloraSession, StandInDesignerEditsTheScreenAndHandsItBack) {
  // The stand-in designer: saves another screen over the file it was given
  // and leaves that file's name in the inter-application area.
  Write(dir_.file("EDITED.BIN"), Screen("EDITED BY THE DESIGNER"));
  const std::string designer_dir = dir_.file("bin");
  std::filesystem::create_directory(designer_dir);
  const std::string designer = designer_dir + "/tessora";
  // The script insists on /V as first argument and overwrites the file named by the second. The
  // octal \010 is 8, the length of MAIN.sqz, so the area receives the name with its length in
  // front; conv=notrunc leaves the bytes after it in place.
  std::ofstream(designer) << "#!/bin/sh\n"
                             "[ \"$1\" = /V ] || exit 9\n"
                             "cp EDITED.BIN \"$2\"\n"
                             "printf '\\010MAIN.sqz' | dd of=\"$ZYNEX_IAA\" bs=1 conv=notrunc 2>/dev/null\n";
  chmod(designer.c_str(), 0755);

  Start({"/P" + designer_dir, "APP"});
  Expect("HELP     #  1");
  pty_.key("Down");
  Expect("MAIN     #  2");
  pty_.send("u");
  Expect("Extract and edit this screen in TESSORA?");
  pty_.send("y");
  Expect("About to append: MAIN.sqz.  Is this correct?");
  pty_.send("y");
  Expect("Screen: MAIN is already in library. Replace?");
  pty_.send("y");
  Expect("EDITED BY THE DESIGNER");
  pty_.key("Esc");
  Expect("Open a library");
  pty_.key("Esc");
  EXPECT_EQ(pty_.wait_exit(), 0);

  ScreenLibrary lib;
  ASSERT_EQ(lib.Open(dir_.file("APP.TXL")), kLibOk);
  std::vector<uint8_t> image;
  ASSERT_EQ(lib.ReadImage(lib.Find("MAIN"), &image), kLibOk);
  EXPECT_EQ(image, Screen("EDITED BY THE DESIGNER"));
  // The extracted working copy must be gone once the screen is back in the library.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("MAIN.sqz")));
}

TEST(PelloraProgram, HelpAndVersionLeaveTheTerminalAlone) {
  // Input is /dev/null and output a pipe. A single escape byte in the text would mean the program
  // had begun to draw.
  const std::string help = Output(kPellora + " --help </dev/null");
  EXPECT_NE(help.find("Usage: pellora"), std::string::npos) << help;
  EXPECT_EQ(help.find('\x1b'), std::string::npos);
  EXPECT_EQ(Output(kPellora + " --version </dev/null"), "pellora (ZYNEX) " + std::string(kVersion) + "\n");
}

}  // namespace
}  // namespace zynex
