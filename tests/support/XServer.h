#pragma once
// An X server of a test's own (Xvfb on a display number it picks itself)
// and a second connection to it that looks at windows as a window manager
// or a user would: their properties, geometry and map state, the keyboard
// focus, and the close request of a title bar.
#include <sys/types.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

bool OnPath(const std::string& program);
// Starts command (found on PATH) with the test's environment; -1 when it cannot.
pid_t Spawn(const std::vector<std::string>& command);
// The exit status of a spawned program; -1 when it did not exit.
int WaitFor(pid_t pid);

class TXServer {
 public:
  TXServer() = default;
  ~TXServer();
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  // The programs of the X tests that are not installed, separated by blanks; empty when all are.
  static std::string Missing(const std::vector<std::string>& programs);
  // Starts Xvfb with one screen of the size given; false when it did not start.
  bool Start(int width = 640, int height = 480);
  const std::string& Name() const { return name_; }  // ":N"
  // Starts the window manager program on the server and waits until it
  // names itself on the root (_NET_SUPPORTING_WM_CHECK); false when it did not.
  bool StartWindowManager(const std::vector<std::string>& command);

  // The looking connection (xcb's connections may be used from any thread).
  xcb_connection_t* Connection();
  xcb_atom_t Atom(const char* name);
  // A window property as 32-bit values; empty when it is not set.
  std::vector<uint32_t> Property32(uint32_t window, const char* name);
  // x, y, width, height relative to the root; all 0 when the window does not exist.
  std::vector<int> Geometry(uint32_t window);
  bool IsViewable(uint32_t window);
  uint32_t InputFocus();
  // What a title bar's close button sends: WM_PROTOCOLS with WM_DELETE_WINDOW.
  void SendDeleteWindow(uint32_t window);
  // Sets a window property of atoms, as a window manager sets _NET_WM_STATE.
  void SetAtoms(uint32_t window, const char* name, const std::vector<const char*>& atoms);
  // Moves window as a user dragging it (through a window manager) would.
  void MoveWindow(uint32_t window, int x, int y);
  // Sends the close request to every top-level window.
  void CloseAllWindows();

 private:
  pid_t server_ = -1;
  pid_t manager_ = -1;
  std::string name_;
  xcb_connection_t* look_ = nullptr;
};
