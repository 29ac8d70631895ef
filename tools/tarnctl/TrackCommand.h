#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tarnctl {

// tarnctl track [--json] FILE.txt: the positions of an NMEA text file, read back through the
// track file library sentence by sentence.
//
// Exit codes: 0 read (even when no position was found), 1 the file cannot be read, 3 the
// command line is wrong.
//
// argv[0] is the command name, the rest are its arguments; output on stdout, errors on stderr.
int RunTrackCommand(int argc, char** argv);
// The arguments after the command name.
int RunTrackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tarnctl
