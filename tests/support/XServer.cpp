/*
 * Runs a private Xvfb and, if wanted, a window manager as child processes, and inspects or drives
 * their windows over an xcb connection. Start must succeed before any other call that uses the
 * connection, and StartWindowManager also needs the display name it stores. The query methods send
 * a request, wait for its reply and free it, giving zero, false or an empty result when there is
 * none. The methods that change something flush instead, since they wait for no reply.
 */
#include "tests/support/XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  size_t start = 0;
  // The last folder has no colon after it, so the end of the string closes it. With "/a:/b" the
  // starts are 0 and 3, and 6 ends the loop.
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    if (access((folders.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The argument pointers refer to the strings in command and need a closing null. The const_cast
// only satisfies the signature.
pid_t Spawn(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Blocks until the child ends and reaps it, so no zombie stays behind. Death by a signal gives -1,
// like a failed wait.
int WaitFor(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The manager is stopped while its server still runs, then the connection is closed, and the
// server goes last. Waiting after each signal makes sure the process is gone before the next step.
TXServer::~TXServer() {
  if (manager_ > 0) {
    kill(manager_, SIGTERM);
    WaitFor(manager_);
  }
  if (look_) xcb_disconnect(look_);
  if (server_ > 0) {
    kill(server_, SIGTERM);
    WaitFor(server_);
  }
}

std::string TXServer::Missing(const std::vector<std::string>& programs) {
  std::string missing;
  for (const std::string& program : programs)
    if (!OnPath(program)) missing += (missing.empty() ? "" : " ") + program;
  return missing;
}

bool TXServer::Start(int width, int height) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  // The child inherits the pipe's write end under the same number across exec, so that number can
  // be passed to Xvfb as text.
  std::string fd = std::to_string(pipeFds[1]);
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  server_ = fork();
  if (server_ < 0) return false;
  if (server_ == 0) {
    // The server ends with the test program, even one that crashed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(pipeFds[0]);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    // Reached only when Xvfb could not be run. _exit skips the exit handlers and buffered output
    // copied from the test program, and the closing pipe tells the parent of the failure.
    _exit(127);
  }
  // The parent's copy must be closed, or the read below would never see an end of file when Xvfb
  // fails.
  close(pipeFds[1]);
  // Xvfb writes its display number once it accepts clients; an end of file means it failed.
  std::string number;
  char c;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  if (number.empty()) return false;
  name_ = ":" + number;
  // xcb_connect returns an object even on failure, so the error check decides the result and the
  // destructor disconnects it in either case. A number of 99 gives the name ":99".
  look_ = xcb_connect(name_.c_str(), nullptr);
  return !xcb_connection_has_error(look_);
}

xcb_connection_t* TXServer::Connection() { return look_; }

xcb_atom_t TXServer::Atom(const char* name) {
  xcb_connection_t* conn = Connection();
  // The 0 after the connection lets the server create an atom that does not exist yet, so an atom
  // of 0 means the request failed.
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t atom = reply ? reply->atom : 0;
  std::free(reply);
  return atom;
}

std::vector<uint32_t> TXServer::Property32(uint32_t window, const char* name) {
  xcb_connection_t* conn = Connection();
  // The limit of 64 counts 32-bit units, so longer properties are cut to their first 64 values.
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      conn, xcb_get_property(conn, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
  std::vector<uint32_t> values;
  if (reply && reply->format == 32) {
    auto* data = static_cast<uint32_t*>(xcb_get_property_value(reply));
    // The length is in bytes: 12 bytes give three values.
    values.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return values;
}

std::vector<int> TXServer::Geometry(uint32_t window) {
  xcb_connection_t* conn = Connection();
  xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr);
  std::vector<int> geometry{0, 0, 0, 0};
  if (reply) geometry = {reply->x, reply->y, reply->width, reply->height};
  std::free(reply);
  return geometry;
}

bool TXServer::IsViewable(uint32_t window) {
  xcb_connection_t* conn = Connection();
  xcb_get_window_attributes_reply_t* reply =
      xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, window), nullptr);
  // A mapped window with an unmapped ancestor is not viewable, so this asks for more than being
  // mapped.
  bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(reply);
  return viewable;
}

uint32_t TXServer::InputFocus() {
  xcb_connection_t* conn = Connection();
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr);
  uint32_t focus = reply ? reply->focus : 0;
  std::free(reply);
  return focus;
}

// An empty event mask delivers the event to the client that created the window. It is a request
// only: the window stays until its program acts on it.
void TXServer::SendDeleteWindow(uint32_t window) {
  xcb_connection_t* conn = Connection();
  xcb_client_message_event_t close{};
  close.response_type = XCB_CLIENT_MESSAGE;
  close.format = 32;
  close.window = window;
  close.type = Atom("WM_PROTOCOLS");
  close.data.data32[0] = Atom("WM_DELETE_WINDOW");
  xcb_send_event(conn, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
  xcb_flush(conn);
}

void TXServer::CloseAllWindows() {
  xcb_connection_t* conn = Connection();
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(conn, xcb_query_tree(conn, root), nullptr);
  if (!tree) return;
  xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) SendDeleteWindow(children[i]);
  std::free(tree);
}

void TXServer::MoveWindow(uint32_t window, int x, int y) {
  // The cast keeps the bits of a negative coordinate, so a window can be moved partly off the
  // screen.
  uint32_t place[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
  xcb_configure_window(Connection(), window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
  xcb_flush(Connection());
}

// Replaces the whole list; an empty vector leaves the property set but without values.
void TXServer::SetAtoms(uint32_t window, const char* name, const std::vector<const char*>& atoms) {
  std::vector<xcb_atom_t> values;
  for (const char* atom : atoms) values.push_back(Atom(atom));
  xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, window, Atom(name), XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(values.size()), values.data());
  xcb_flush(Connection());
}

bool TXServer::StartWindowManager(const std::vector<std::string>& command) {
  xcb_connection_t* conn = Connection();
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
  // Property changes are selected before the manager starts, so that its announcement on the root
  // raises an event.
  uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, mask);
  xcb_flush(conn);
  // Going through env sets DISPLAY for the manager alone and leaves the test's own environment as
  // it was.
  std::vector<std::string> full{"env", "DISPLAY=" + name_};
  full.insert(full.end(), command.begin(), command.end());
  manager_ = Spawn(full);
  if (manager_ < 0) return false;
  // The root's property changes tell when the manager has named itself.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The property is read again after each wake-up, so unrelated changes only cost another look.
  // The deadline covers the whole wait: after 5 seconds, poll gets at most 15000 ms.
  while (Property32(root, "_NET_SUPPORTING_WM_CHECK").empty()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) std::free(event);
    pollfd fd{xcb_get_file_descriptor(conn), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
  return true;
}
