// Finding recorders on the local network.
//
// A search sends one probe datagram to the UDP port given to SCOUTLINK_StartSearchDevice (6688
// for the recorders) at the broadcast address of every IPv4 interface that is up, and at the
// loopback broadcast address 127.255.255.255 (so that several recorders simulated on one host all
// hear it). Each recorder answers with one datagram to the probe's source address. Answers are
// collected for a bounded time; every valid answer is reported once through the result function,
// then the end of the search is reported with a negative status.
//
// With TARNVIEW_SCOUT_LOOPBACK_ONLY=1 in the environment, or LoopbackOnly=1 in section [Search]
// of SCOUTLINK.INI beside the library, the probe goes to the loopback broadcast address only and
// nothing leaves the host. SearchMs (or TARNVIEW_SCOUT_SEARCH_MS) sets how long answers are
// collected; the environment wins over the INI file.
//
// Datagrams (all integers big-endian; docs/discovery-protocol.md has the details):
//
//   header, 12 bytes, in the probe and the answer:
//     0  4  magic "TVSL"
//     4  1  version, 1
//     5  1  kind: 1 probe, 2 answer
//     6  2  body length N (bytes after the header); 0 in a probe
//     8  4  search id, chosen by the searcher and echoed by the answer
//   answer body, N bytes: fields of tag (1 byte), length (1 byte), value (length bytes of text,
//   no NUL):
//     1 name (required, 1..63 bytes)     2 IP address (dotted quad; the sender's when absent)
//     3 device id (<= 31)                4 model (<= 31)
//     5 firmware version (<= 31)         6 shared folder (<= 63)
//     7 MAC address (<= 31)              other tags are skipped
//   An answer longer than SCOUTLINK_MAX_ANSWER bytes, with a wrong header, search id or length,
//   a field running past the end, a repeated or oversized field, a NUL inside a text or an IP
//   address that is not a dotted quad is ignored.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "tv_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// What a recorder tells about itself. Texts are NUL-terminated UTF-8; a field the recorder did
// not send is empty. The player reads the name and the IP address; the rest is for the curious.
typedef struct DeviceRecord {
    char deviceId[32];    // serial number
    char model[32];       // hardware model
    char firmware[32];    // firmware version
    char name[64];        // name the owner gave the recorder
    char share[64];       // folder the recorder shares on the network
    char mac[32];         // "aa:bb:cc:dd:ee:ff"
    char reserved1[200];  // zero
    char ip[16];          // "192.168.1.20"
    char reserved2[48];   // zero
} DeviceRecord;

// Status of a report: 0 or above, a recorder (the number of recorders reported before it in this
// search); below 0, the end of the search.
#define SCOUTLINK_STATUS_END (-1)        // the collection time has passed
#define SCOUTLINK_STATUS_END_ERROR (-2)  // the socket failed; answers after it are lost

// Largest answer datagram accepted, header included.
#define SCOUTLINK_MAX_ANSWER 512

// record is only valid during the call; for an end status it is null. Called on the search's own
// thread. The function must not wait for the thread that stops the search.
typedef void (*SCOUTLINK_SearchCallBack)(DeviceRecord* record, int32_t status, void* user);

// Every report after this call goes to callback with user; a null callback drops the reports.
// Takes effect at once, also for a search that runs. Always 0.
TV_API int32_t SCOUTLINK_SetSearchCallBack(void* user, SCOUTLINK_SearchCallBack callback);
// Stops a search that runs; nothing is reported once this returns (also when it is called from
// inside the result function). Harmless when no search runs. Always 0.
TV_API int32_t SCOUTLINK_StopSearchDevice(void);
// Stops a search that runs, then sends the probes of a new one to port. 0 when the search runs,
// 1 when the port is outside 1..65535 or no probe could be sent (then nothing is reported).
TV_API int32_t SCOUTLINK_StartSearchDevice(int32_t port);

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(DeviceRecord) == 520);
static_assert(offsetof(DeviceRecord, deviceId) == 0);
static_assert(offsetof(DeviceRecord, model) == 32);
static_assert(offsetof(DeviceRecord, firmware) == 64);
static_assert(offsetof(DeviceRecord, name) == 96);
static_assert(offsetof(DeviceRecord, share) == 160);
static_assert(offsetof(DeviceRecord, mac) == 224);
static_assert(offsetof(DeviceRecord, ip) == 456);
#endif
