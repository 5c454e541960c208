/*
 * The four outcomes a remote configuration fetch can report, with printable names.
 */
#pragma once

namespace firebase {

enum class RemoteConfigFetchStatus { NoFetchYet, Success, Failure, Throttled };

const char* remoteConfigFetchStatusName(RemoteConfigFetchStatus status);

}  // namespace firebase
