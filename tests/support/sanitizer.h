// Defines RB_ADDRESS_SANITIZER where the tests are built with the address sanitizer, which holds
// memory and address space of its own: tests that measure or limit memory leave themselves out.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define RB_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RB_ADDRESS_SANITIZER 1
#endif
#endif
