/*
 * Delivers one finished message to an SMTP server in a single blocking libcurl transfer. SendSmtp
 * fills a handle with the settings, the envelope and a read cursor over the caller's string;
 * during curl_easy_perform libcurl pulls the text through Supply.
 */
#include "platform/office/SmtpSender.h"

#include <curl/curl.h>

#include <cstring>

#include "platform/office/MailSettings.h"

namespace {

constexpr long TimeoutSeconds = 60;

struct TUpload {
  const std::string* Bytes;
  size_t Sent = 0;
};

// Copies the next piece and moves the cursor on. A 40000-byte message with 16384-byte buffers goes
// out as 16384, 16384 and 7232; the following call returns 0, which tells libcurl that the message
// is complete.
size_t Supply(char* buffer, size_t size, size_t count, void* data) {
  auto* upload = static_cast<TUpload*>(data);
  size_t length = std::min(size * count, upload->Bytes->size() - upload->Sent);
  std::memcpy(buffer, upload->Bytes->data() + upload->Sent, length);
  upload->Sent += length;
  return length;
}

}  // namespace

bool SendSmtp(const TMailSettings& settings, const std::vector<std::string>& to, const std::string& message,
              std::string& error) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    error = "The mail transfer could not start";
    return false;
  }
  curl_slist* recipients = nullptr;
  for (const std::string& address : to) recipients = curl_slist_append(recipients, ("<" + address + ">").c_str());
  TUpload upload{&message};
  char reason[CURL_ERROR_SIZE] = {};
  std::string from = "<" + settings.From + ">";
  curl_easy_setopt(curl, CURLOPT_URL, settings.Server.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(curl, CURLOPT_USE_SSL, settings.RequireTLS ? CURLUSESSL_ALL : CURLUSESSL_TRY);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.CAFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings.CAFile.c_str());
  if (!settings.User.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, settings.User.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, settings.Password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  // libcurl keeps this list pointer without copying the list, so it may be freed only after the
  // transfer.
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Supply);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, TimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, reason);
  CURLcode code = curl_easy_perform(curl);
  curl_slist_free_all(recipients);
  curl_easy_cleanup(curl);
  if (code == CURLE_OK) return true;
  // The buffer starts zeroed, so an empty one means libcurl left no detail and the general text
  // for the code serves.
  error = reason[0] ? reason : curl_easy_strerror(code);
  return false;
}
