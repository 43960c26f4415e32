#pragma once
// Starts the scripted session peer (tests/net/peer) as a process of its own:
// its commands go to its standard input, its answers come from its standard
// output, read without waiting. The caller ends it (closing the input ends
// an idle peer) and closes both ends.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <string>

#include "tests/TestSupport.h"

extern char** environ;

namespace test {

struct SpawnedPeer {
    pid_t pid = -1;  // -1 when it could not be started
    int input = -1;  // the peer's standard input
    int output = -1; // its standard output, non-blocking
};

// The peer program at that path, given the demo world.
inline SpawnedPeer SpawnSessionPeer(const char* peerProgram) {
    SpawnedPeer peer;
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        return peer;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return peer;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string program = peerProgram;
    std::string world = DemoWorldDir().string();
    char* argv[] = {program.data(), world.data(), nullptr};
    if (posix_spawn(&peer.pid, program.c_str(), &actions, nullptr, argv, environ) != 0)
        peer.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    peer.input = in[1];
    peer.output = out[0];
    fcntl(peer.output, F_SETFL, O_NONBLOCK);
    return peer;
}

} // namespace test
