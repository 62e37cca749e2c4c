#!/usr/bin/env bash
# Runs the end-to-end test of the Windows build, program_under_wine_test.exe, under Wine beside
# auction-sim, the Linux program: starts the simulator on a free port with its clock held and no
# simulated bidders, points ALSA's default device (in a HOME of the run's own) at a WAV file that
# records what the program plays, runs the test and stops the simulator.
#   tests/program_under_wine.sh AUCTION_SIM TEST_EXE
# Exits 77 (skipped) when AUCTION_SIM is not there: it comes from the Linux build (scripts/test --windows
# builds it).
set -euo pipefail
sim=$1 test=$2
if [ ! -x "$sim" ]; then
  echo "auction-sim is not at $sim: build it on Linux first (cmake --build build --target auction-sim)" >&2
  exit 77
fi

work=$(mktemp -d)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$sim" --port 0 --speed 0 --start "2010-09-15 12:00:00" --no-bidders >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
  grep -q '^listening on ' "$work/sim.out" && break
  sleep 0.1
done
port=$(sed -n 's/^listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/sim.out")
[ -n "$port" ] || { echo "auction-sim did not start:" >&2; cat "$work/sim.out" >&2; exit 1; }

# Whatever format the program plays, the file holds 16-bit samples.
cat >"$work/.asoundrc" <<ASOUND
pcm.!default { type plug; slave { pcm "kobanto_record"; format S16_LE } }
pcm.kobanto_record { type file; slave.pcm "null"; file "$work/tone.wav"; format "wav" }
ASOUND

HOME="$work" KOBANTO_TEST_SIM_PORT="$port" KOBANTO_TEST_TONE_FILE="Z:$work/tone.wav" wine "$test"
