/*
 * Starts an X server for each test, connects the toolkit's display to it, and runs helper programs
 * against it while the display's loop keeps turning. The loop matters because the helpers act on
 * windows that this same process has to serve. Comparing a form with the screen builds on this:
 * one picture is painted by the form, the other captured by a helper.
 */
#include "tests/platform/toolkit/DisplayFixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "tests/support/ScreenPicture.h"

extern char** environ;

pid_t SpawnInto(const std::vector<std::string>& command, const std::string& output) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  // The list must end with a null pointer. Its other entries point into command's strings, so
  // command has to stay alive until the spawn.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  bool started = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&files);
  return started ? pid : -1;
}

void DisplayFixture::SetUp() {
  std::string missing = TXServer::Missing({"Xvfb", "xdotool", "import"});
  // Missing tools skip the test, while a server that does not start fails it.
  if (!missing.empty()) GTEST_SKIP() << missing << " not installed";
  ASSERT_TRUE(x_.Start()) << "Xvfb did not start";
  name_ = x_.Name();
  display_ = std::make_unique<TDisplay>(AnsiString(name_));
}

std::vector<std::string> DisplayFixture::OnDisplay(const std::vector<std::string>& command) const {
  // xdotool takes the display from the environment, the others from -display.
  std::vector<std::string> full{command[0], "-display", name_};
  if (command[0] == "xdotool") full = {"env", "DISPLAY=" + name_, command[0]};
  full.insert(full.end(), command.begin() + 1, command.end());
  return full;
}

int DisplayFixture::RunWhile(const std::vector<std::string>& command, const std::string& output) {
  pid_t pid = output.empty() ? Spawn(OnDisplay(command)) : SpawnInto(OnDisplay(command), output);
  if (pid < 0) return -1;
  int status = -1;
  display_->RunUntil(
      [&] {
        int raw = 0;
        // WNOHANG returns at once, so the loop can go on serving windows. A program ended by a
        // signal, or still running after the time limit, leaves -1.
        pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == pid) status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return done == pid;
      },
      20000);
  return status;
}

uint32_t DisplayFixture::ShowWindow(TForm& form) {
  form.Show();
  display_->RunUntil([&] { return display_->WindowOf(form) != 0; }, 10000);
  return display_->WindowOf(form);
}

int DisplayFixture::DifferingPixels(TForm& form) {
  const uint32_t window = display_->WindowOf(form);
  const std::vector<int> geometry = x_.Geometry(window);
  // The test for window 0 comes first, so the geometry is not indexed when there is no window.
  if (window == 0 || geometry[2] != form.Width() || geometry[3] != form.Height()) return -1;
  std::string folder = GetTempFolder();
  std::string shot = folder + "display-shot.png";
  std::string picture = folder + "display-form.png";
  if (!PaintToPNG(form, ConvertCodePage(picture, CP_UTF8, CP_ACP))) return -1;
  if (RunWhile({"import", "-window", std::to_string(window), shot}) != 0) return -1;
  return DifferingClientPixels(shot, picture, 2);
}
