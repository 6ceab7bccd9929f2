// A conversation that is only open: the rules that hold while one is (no
// bombs, no hits on the player's body) see it, and it reads no script,
// draws nothing and never ends.
struct CInstance;

void tsl_Object_talk_test_stand_in_Create_0(CInstance*, CInstance*) {}
void tsl_Object_talk_test_stand_in_Alarm_0(CInstance*, CInstance*) {}
void tsl_Object_talk_test_stand_in_Step_0(CInstance*, CInstance*) {}
void tsl_Object_talk_test_stand_in_Other_10(CInstance*, CInstance*) {}
void tsl_Object_talk_test_stand_in_Other_11(CInstance*, CInstance*) {}
void tsl_Object_talk_test_stand_in_Other_13(CInstance*, CInstance*) {}
void tsl_Object_talk_test_stand_in_Draw_0(CInstance*, CInstance*) {}
