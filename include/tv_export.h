// Symbol visibility for the plain C interfaces of the Tarnview libraries.
#pragma once

#if defined(__GNUC__)
#define TV_EXPORT __attribute__((visibility("default")))
#else
#define TV_EXPORT
#endif

#ifdef __cplusplus
#define TV_EXTERN_C extern "C"
#else
#define TV_EXTERN_C
#endif

// Every exported function: C linkage, default visibility, 32-bit integer result.
#define TV_API TV_EXTERN_C TV_EXPORT
