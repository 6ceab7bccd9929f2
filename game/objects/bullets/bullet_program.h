// The small program every enemy bullet and bending laser runs: two timed
// speed changes, a timed turn with easing and a deletion frame, copied
// from the bullet parameter set when the shot is made.
#pragma once

class Script;

// Copies the parameter set's program into the caller's fields, drawing the
// deletion frame's random offset; also takes the shine flag.
void Bullet_CopyProgram(const Script& s);
// One step of the program, nothing while the caller's mf_mode is set.
void Bullet_RunProgram(const Script& s);
