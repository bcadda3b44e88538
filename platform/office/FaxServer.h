#pragma once
// The fax server object the send-out creates as "QXRFAX.APP". It hands each
// fax to the site's fax gateway by spooling it: a job folder holding the
// page files and a description "job.txt" (Number=, Receiver=, User=,
// Pages=, Page1= ...) appears, whole, in the spool folder of the server.
//
// The servers come from the section [Fax Servers] of the client profile,
// one line each: Name=connection text|spool folder. Members:
// RefreshFaxServerInfo, FaxServerCount, GetFaxServerInfo(index, var name,
// var info), and SendFax giving a job with ConnectFaxServer(var server
// text; empty for the first server), AddFaxFile(file), SendFax(var number,
// var receiver, user, text) and DisconnectFaxServer.

// Registers "QXRFAX.APP" with the automation layer.
void RegisterFaxServer();
