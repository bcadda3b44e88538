#pragma once
// A mail as SMTP carries it: headers with a UTF-8 subject (encoded word),
// a short text part, and each attachment base64-encoded with its file name
// and content type.
#include <string>
#include <vector>

struct TMailAttachment {
  std::string FileName;  // the name shown, UTF-8
  std::string Content;
};

// Subject in UTF-8; line ends are CR LF throughout.
std::string BuildMimeMessage(const std::string& from, const std::vector<std::string>& to, const std::string& subject,
                             const std::vector<TMailAttachment>& attachments, const std::string& boundary);
// The content type of a file by its extension.
std::string ContentTypeOf(const std::string& fileName);
std::string Base64(const std::string& bytes);
