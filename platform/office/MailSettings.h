#pragma once
// The mail server the mail object sends through, from the section [Mail]
// of the client profile (DravelloC.ini in the registry's client folder):
//   Server=smtp://host:port   (or smtps:// for TLS from the start)
//   From=sender@example.com
//   StartTLS=Required         (otherwise STARTTLS is used when offered)
//   CAFile=<certificates to check the server's against; the system's by default>
//   User=<name>  Password=env:NAME | file:PATH  (a file only its owner may read)
// The password is a reference, never the secret itself, and is never logged.
#include <string>

struct TMailSettings {
  std::string Server;
  std::string From;
  bool RequireTLS = false;
  std::string CAFile;
  std::string User;
  std::string Password;
};

// False with the reason when the profile names no usable server or its
// password reference cannot be resolved.
bool ReadMailSettings(TMailSettings& settings, std::string& error);
// The secret a reference names: "env:NAME" or "file:PATH" (owner-only).
bool ResolveSecret(const std::string& reference, std::string& secret, std::string& error);
