// The phases of the player's step that body contact, lethal hits and the
// power gauge drive, in the order the step runs them.
#pragma once

class Script;

void Player_BodyContact(Script& s);
void Player_LethalHit(Script& s);
void Player_PowerLevel(Script& s);

// A lethal hit begins: its sound and the last-chance window.
void Player_StartLethalHit(Script& s);
