#!/usr/bin/env bash
# Moves runner files into the layer they belong to and rewrites every path that
# names them: includes (`#include "runner/OLD"`, also inside generated-code
# strings), CMake source lists and the documentation's file names.
#
# Safe to run again: files already moved are left alone, and the rewrite only
# touches old paths that are still written somewhere, so code merged later that
# includes a file by its old path is brought up to date by running it once more.
#
#   tools/layers/apply_moves.sh          move and rewrite
#   tools/layers/apply_moves.sh --list   print the moves, old and new path
set -euo pipefail
cd "$(dirname "$0")/../.."

# Old path, new path, below runner/.
moves=(
  # The builtin result helpers are code-level: every builtin family fills results.
  library/builtin_result.h       code/builtin_result.h
  library/builtin_result.cpp     code/builtin_result.cpp
  # Pure formats and text helpers.
  library/utf8.h                 core/utf8.h
  library/utf8.cpp               core/utf8.cpp
  run/base64.h                   core/base64.h
  run/base64.cpp                 core/base64.cpp
  run/datafile_format.h          core/datafile_format.h
  run/datafile_format.cpp        core/datafile_format.cpp
  run/chunk_readers.h            core/chunk_readers.h
  # The switches of the command line, options.ini and the game's options.
  run/options.h                  core/options.h
  run/game_options.h             core/game_options.h
  run/game_options.cpp           run/options_load.cpp
  # The code table and the scripts are the code layer's.
  run/codetable.h                code/codetable.h
  run/scripts.h                  code/scripts.h
  run/scripts.cpp                code/scripts.cpp
  # Objects and their event tables.
  run/object_table.h             object/object_table.h
  run/object_table.cpp           object/object_table.cpp
  run/event_dispatch.h           object/event_dispatch.h
  # Services of the operating system.
  run/os_layer.h                 io/os_layer.h
  run/os_layer.cpp               io/os_layer.cpp
  ds/ds_secure.cpp               io/ds_secure.cpp
  # Builtins over objects and the game's variables.
  object/actions.h               library/actions.h
  object/actions.cpp             library/actions.cpp
  run/game_variables.h           library/game_variables.h
  run/game_variables.cpp         library/game_variables.cpp
  # Cameras read rooms and instances.
  graphics/camera.h              run/camera.h
  graphics/camera.cpp            run/camera.cpp
  graphics/camera_builtins.cpp   run/camera_builtins.cpp
  # The keyboard and mouse state, read everywhere.
  input/io.h                     core/io.h
  input/io_main.cpp              core/io_main.cpp
  input/input_state.h            core/input_state.h
  # The application: start-up, the loops, the window and the frame, which
  # call everything below them.
  run/run.h                      app/run.h
  run/startup.h                  app/startup.h
  run/startup.cpp                app/startup.cpp
  run/mainloop.cpp               app/mainloop.cpp
  run/winmain.cpp                app/winmain.cpp
  run/main_window.h              app/main_window.h
  run/main_window.cpp            app/main_window.cpp
  run/frame_step.h               app/frame_step.h
  run/frame_step.cpp             app/frame_step.cpp
  run/room_change.h              app/room_change.h
  run/room_change.cpp            app/room_change.cpp
  run/room_draw.h                app/room_draw.h
  run/room_draw.cpp              app/room_draw.cpp
  run/saved_game.h               app/saved_game.h
  run/saved_game.cpp             app/saved_game.cpp
  run/chunk_tables_reset.cpp     app/chunk_tables_reset.cpp
  run/register_builtins.h        app/register_builtins.h
  run/register_builtins.cpp      app/register_builtins.cpp
  run/command_line.cpp           app/command_line.cpp
  run/game_data.h                app/game_data.h
  run/game_data.cpp              app/game_data.cpp
)

if [[ ${1-} == --list ]]; then
  printf '%s %s\n' "${moves[@]}"
  exit 0
fi

status=0
for ((i = 0; i < ${#moves[@]}; i += 2)); do
  old=runner/${moves[i]} new=runner/${moves[i + 1]}
  if [[ -e $old && -e $new ]]; then
    echo "apply_moves: both $old and $new exist; merge them by hand" >&2
    status=1
  elif [[ -e $old ]]; then
    mkdir -p "$(dirname "$new")"
    if git ls-files --error-unmatch "$old" >/dev/null 2>&1; then git mv "$old" "$new"; else mv "$old" "$new"; fi
  fi
done

# One perl pass over every text file that may name a runner path; a file is
# written only when it changes. A path counts only when whole:
# "runner/run/run.h" never matches "runner/run/run.hpp".
perl_subs=
for ((i = 0; i < ${#moves[@]}; i += 2)); do
  perl_subs+="s{(?<![\\w/.-])runner/\\Q${moves[i]}\\E(?![\\w/.-])}{runner/${moves[i + 1]}}g;"
  # runner/CMakeLists.txt names its own files from its folder.
  perl_subs+="s{\\\$\\{CMAKE_CURRENT_SOURCE_DIR\\}/\\Q${moves[i]}\\E(?![\\w/.-])}{\\\${CMAKE_CURRENT_SOURCE_DIR}/${moves[i + 1]}}g if \$f eq 'runner/CMakeLists.txt';"
done
git ls-files -co --exclude-standard -- runner platform game tests bench tools fuzz cmake CMakeLists.txt README.md |
  grep -E '\.(h|hpp|c|cc|cpp|inc|cmake|md|txt|py|sh|json)$|CMakeLists\.txt$' |
  grep -v '^tools/layers/apply_moves\.sh$' |
  while read -r f; do [[ -f $f ]] && printf '%s\0' "$f"; done |
  xargs -0 -r perl -e '
    for $f (@ARGV) {
      open(my $in, "<", $f) or die "$f: $!"; local $/; $_ = <$in>; close $in;
      my $was = $_;
      '"$perl_subs"'
      next if $_ eq $was;
      open(my $out, ">", $f) or die "$f: $!"; print $out $_; close $out;
    }'
exit $status
