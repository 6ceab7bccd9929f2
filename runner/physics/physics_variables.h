#pragma once

// Enters the phy_ instance variables, in their order.
void Physics_RegisterInstanceVariables();
