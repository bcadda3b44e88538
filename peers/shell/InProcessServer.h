#pragma once
// The application server in the shell's own process: a module's connection
// to "127.0.0.1" creates the server object by its class name, and the shell
// registers that class the first time it is asked for.
void InstallInProcessServerLoader();
