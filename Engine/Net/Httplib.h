#pragma once
// cpp-httplib as Debian builds it: with OpenSSL support, which changes the layout
// of its classes, so every user must see the same definition.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>
