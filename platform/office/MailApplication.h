#pragma once
// The mail object the send-out creates as "Outlook.Application", with the
// part of its object model the send-out uses: GetNamespace("MAPI"), the
// namespace's GetDefaultFolder(6) (the outbox), its Items, Items.Add giving
// a mail item with To, Subject, Attachments.Add(file) and Send. Send hands
// the mail to the mail server of the client profile (MailSettings.h) and
// raises EOleError with the server's reason when it is not accepted.

// Registers "Outlook.Application" with the automation layer.
void RegisterMailApplication();
