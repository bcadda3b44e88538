#pragma once
// The class name under which the suite's application server object is
// created, in this process or by appserverd for a socket connection.
inline constexpr const char* AppServerClassName = "Karvesto.Class1";
