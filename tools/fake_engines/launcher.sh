#!/bin/sh
# An engine launcher, as a batch file that starts an emulator is one: it starts the engine beside
# it on its own pipes and exits at once. The engine ignores "quit", so only the job ends it.
exec 3<&0
"$(dirname "$0")/fake_engine_quit_deaf" <&3 3<&- &
exit 0
