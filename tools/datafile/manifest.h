// The manifest: the human-edited JSON description of a game from which the
// data file, the code table and the names header are made.
//
// Resources carry their index; nothing depends on list order. References
// between resources are by name and must resolve; a name is letters, digits
// and underscores (resource and variable names are constants of the
// generated names header, C++ keywords with a trailing underscore). Unknown fields are errors. Integers that are flags or
// colours may also be written as "0x..." strings. Defaults in brackets.
//
//   header      game_name, file_name [game_name], display_name [none],
//               config ["Default"], debug [false], game_id, guid (32 hex
//               digits), minor_version, release, build, window_width [960],
//               window_height [540], info_flags, function_classes,
//               steam_app_id, debugger_port, last_tile_id [all 0],
//               major_version [1] 1..2, game_speed [60] (major version 2
//               only), objects_as_values [false] (sets info flag 0x8000)
//   options     bits [the runner's defaults], scale [100], window_colour
//               [0xFFFFFF], colour_depth, resolution, frequency,
//               kept_value_36, kept_value_40, flag_word [1],
//               constants: [{name, value}]
//   languages   keys: [text], languages: [{name, region, texts: [per key]}]
//   room_order  [room name], at least one
//   globals, instance_variables
//               [{name, slot}]: slots run from 0 without gaps across both
//               lists; a name may be in both (one record at two slots)
//   builtin_variables, builtin_functions
//               [name]: the builtins the compiled code uses
//   scripts     [{index, name}]                  -> tsl_Script_<name>
//   objects     [{index, name, parent, sprite, mask, depth, visible [true],
//               solid, persistent, physics: {shape: circle|box|polygon,
//               sensor, density, restitution, group, linear_damping,
//               angular_damping, friction [0.2], awake [true], kinematic,
//               vertices: [[x, y]]}, events: [{type, number [0]} or
//               {type: "Collision", object}]}]
//                                   -> tsl_Object_<name>_<type>_<number>
//   timelines   [{index, name, moments: [step, ascending]}]
//                                   -> Timeline_<name>_<position>
//   paths       [{index, name, kind: straight|smooth, closed [true],
//               precision [4], points: [[x, y] or [x, y, speed [100]]]}]
//   rooms       [{index, name, caption, width [640], height [480], speed
//               [30], persistent, colour [0xC0C0C0], show_colour [true],
//               creation_code [false], views_enabled, clear_view_background,
//               clear_display [true], views: [up to 8 {visible, x, y, width,
//               height, port_x, port_y, port_width, port_height, border_x,
//               border_y, speed_x, speed_y, object}], instances: [{object, x,
//               y, id [next free from 100001], scale_x, scale_y, colour
//               [0xFFFFFFFF], rotation, creation_code [false]}], physics:
//               {gravity_x, gravity_y, pixels_to_metres}}]
//                                   -> tsl_Room_<name>_Create,
//                                      tsl_Room_<name>_Instance_<id>_Create
//   texture_pages
//               {size [1024], padding [2], images: [{name, file, embedded}]}:
//               PNG files (relative to the manifest's folder, or to the
//               builder's --images folder) trimmed and packed onto pages of
//               size x size; embedded images are named in the EMBI chunk
//   sprites     [{index, name, frames: [image name], origin_x, origin_y,
//               bbox: automatic|full|manual [automatic], bbox_left,
//               bbox_top, bbox_right, bbox_bottom (manual), collision:
//               box|precise|rotated [box], separate_masks [true], mask:
//               {shape: disc (radius about the origin) | rows (widths:
//               one centred run a row, top down) | pixels (rows: text of
//               '#' and '.') | rectangle (left, top, right, bottom)}}]:
//               frames of one size; the automatic box and precise masks
//               come from the mask's shape when given, else from the
//               frames' alpha. A vector sprite has `vector` (its file of
//               vector data, whole words, beside the manifest) in place of
//               frames; its size and box come from the data at run time
//   fonts       [{index, name, file, size [12], bold, italic, first [32],
//               last [127] or characters (a text), antialias [none] 0..3,
//               charset [0]}]: glyphs rasterised from the face file
//               (relative to the manifest's folder, else to the system's
//               font folder) at size points and 96 dots per inch, one image
//               per font on the texture pages; characters the face lacks are
//               left out, characters above U+FFFF refused. A font without a
//               file is a name only and leaves its slot empty
//   backgrounds [{index, name, image [none], transparent, smooth, preload
//               [true]}]: the image is one of texture_pages'
//   sounds, audio_groups
//               [{index, name}]: names only; references to them are
//               checked and written as none
//   shaders     [{index, name, vertex, fragment}]: GLSL files relative to the
//               manifest's folder, both or neither (then the entry has no
//               sources and never compiles)
//   extensions  [{name, second_text, third_text, files: [{file, kind [1],
//               initialisation, finalisation, functions: [{name, id,
//               external [name], calling [12], result [real], arguments:
//               [real|string or a type number]}]}]}]: the extension
//               packages; a null package or file is an empty slot
//   rooms also take backgrounds: [up to 8 {visible, foreground, background,
//               x, y, tile_x [true], tile_y [true], speed_x, speed_y,
//               stretch}] and tiles: [{background, x, y, left, top, width,
//               height, depth, id [next free from 10000001], scale_x,
//               scale_y, colour [0xFFFFFFFF]}]
//   rooms also take format_version [2 with layers, else 0] and layers:
//               [{name [none], id [place in the list from 1], type:
//               background|instances|assets|tiles, depth, x, y, speed_x,
//               speed_y, visible [true], and by type: background:
//               background_visible [true], foreground, sprite, tile_x,
//               tile_y, stretch, colour [0xFFFFFFFF] (0xAARRGGBB), frame,
//               speed [1], speed_type 0..1; instances: instances: [place in
//               the room's instances]; assets: tiles: [{sprite, x, y, left,
//               top, width, height, depth, id [0], scale_x, scale_y,
//               colour}], sprites: [{name, sprite, x, y, scale_x, scale_y,
//               colour, speed [1], speed_type, frame, rotation}]; tiles:
//               tileset (a background), width, height (cells), cells:
//               [width x height cell words, row by row]}]: layers need a
//               format version of 2 or more
//   bytecode    {format_version: 14 (old layout) or 16 [16], code: {code
//               entry name: assembly text, or {text or file, source or
//               source_file}}}: every code entry as bytecode (bytecode.h);
//               such a game has no code table
//
// Code entries stand in this order: scripts by index; each object's events
// by object index, event type and number; timeline moments; then per room
// its creation code and its instances' creation code.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tools/datafile/model.h"

namespace datafile {

// Reads and checks a manifest. On failure the message names the file, the
// entry and the field ("game.json: objects[2] \"obj_enemy\": parent: unknown
// object \"obj_bos\"") and the game is left unspecified.
bool ParseManifest(std::string_view text, const std::string& fileName, Game* game, std::string* error);
// PATH is a manifest file, or a folder whose manifest files are merged
// (see manifest_folder.h).
bool LoadManifest(const std::string& path, Game* game, std::string* error);
// Several manifest files and folders merged as one folder would be.
bool LoadManifests(const std::string& first, const std::vector<std::string>& more, Game* game, std::string* error);

// C++ keywords are valid names; the names header writes them with a
// trailing underscore (a variable "char" is var::char_).
bool IsKeyword(const std::string& name);
std::string HeaderName(const std::string& name);

}  // namespace datafile
