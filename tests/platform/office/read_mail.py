# Reads a received mail as a mail program would: prints its receivers and
# decoded subject, and writes each attachment, decoded, into a folder.
import email
import email.header
import os
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f)
print("Receivers:", message["X-Receivers"])
subject = message["Subject"]
print("Subject:", str(email.header.make_header(email.header.decode_header(subject))) if subject else "")
for part in message.walk():
    name = part.get_filename()
    if name:
        print("Attachment:", name, part.get_content_type())
        with open(os.path.join(sys.argv[2], name), "wb") as out:
            out.write(part.get_payload(decode=True))
