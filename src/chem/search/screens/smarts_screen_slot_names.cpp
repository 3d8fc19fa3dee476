// The names of the SMARTS screen's 183 fixed features by slot: the features its own screen code
// sets. Slots 133 to 142 are named by the ring-substitution kinds that register them
// (ring_substitution_kinds.cpp). Stored type-3 screens depend on these names; none may change.
#include "chem/search/screens/smarts_screen_tables.h"

namespace KxChem {

// Position is the key here: entry s names the feature whose bit the creator reaches through
// m_slots[s], and the numbers at the right are only comments that the compiler doesn't check. An
// inserted, removed or swapped string would therefore rename features without any error. A dropped
// comma does the same, because two adjacent literals join into one and every later name moves up a
// slot. Too many entries for the declared bound fail to compile, but too few leave nulls at the
// end, which look just like slots that another table names.
const char* const kSMARTSScreenSlotNames[kSMARTSScreenSlotCount] = {
    "carbon fragment 8",  // 0
    "carbon fragment 10",  // 1
    "carbon fragment 12",  // 2
    "carbon fragment 14",  // 3
    "carbon fragment 16",  // 4
    "saturated carbon fragment 4",  // 5
    "saturated carbon fragment 6",  // 6
    "saturated carbon fragment 8",  // 7
    "saturated carbon fragment 10",  // 8
    "saturated carbon fragment 12",  // 9
    "saturated carbon fragment 14",  // 10
    "saturated carbon fragment 16",  // 11
    "carbon ring fragment 8",  // 12
    "carbon ring fragment 10",  // 13
    "carbon ring fragment 12",  // 14
    "carbon ring fragment 14",  // 15
    "carbon ring fragment 16",  // 16
    "saturated fragment 6",  // 17
    "saturated fragment 8",  // 18
    "saturated fragment 10",  // 19
    "saturated fragment 12",  // 20
    "saturated fragment 14",  // 21
    "saturated fragment 16",  // 22
    "saturated fragment 18",  // 23
    "4 min neighbors (radius 1) (1X)",  // 24
    "4 min neighbors (radius 1) (2X)",  // 25
    "6 min neighbors (radius 2) (5X)",  // 26
    "6 min neighbors (radius 2) (6X)",  // 27
    "7 min neighbors (radius 2) (1X)",  // 28
    "7 min neighbors (radius 2) (2X)",  // 29
    "7 min neighbors (radius 2) (3X)",  // 30
    "7 min neighbors (radius 2) (4X)",  // 31
    "7 min neighbors (radius 2) (5X)",  // 32
    "7 min neighbors (radius 2) (6X)",  // 33
    "8 min neighbors (radius 2) (1X)",  // 34
    "8 min neighbors (radius 2) (2X)",  // 35
    "8 min neighbors (radius 2) (3X)",  // 36
    "8 min neighbors (radius 2) (4X)",  // 37
    "9 min neighbors (radius 2) (1X)",  // 38
    "9 min neighbors (radius 2) (2X)",  // 39
    "min 10 atoms ring system",  // 40
    "min 12 atoms ring system",  // 41
    "min 14 atoms ring system",  // 42
    "fused ring atoms (1X)",  // 43
    "fused ring atoms (3X)",  // 44
    "fused ring atoms (5X)",  // 45
    "bridge head atom",  // 46
    "3-membered ring",  // 47
    "3-membered ring min 1 hetero",  // 48
    "3-membered C~C~C",  // 49
    "3-membered O~C~C",  // 50
    "3-membered N~C~C",  // 51
    "3-membered uncommon",  // 52
    "4-membered ring",  // 53
    "4-membered ring min 1 hetero",  // 54
    "4-membered C~C~C~C",  // 55
    "4-membered O~C~C~C",  // 56
    "4-membered N~C~C~C",  // 57
    "4-membered uncommon",  // 58
    "5-membered ring (1X)",  // 59
    "5-membered ring (2X)",  // 60
    "5-membered ring min 1 hetero (1X)",  // 61
    "5-membered ring min 1 hetero (2X)",  // 62
    "5-membered ring min 2 hetero",  // 63
    "5-membered ring min 3 hetero",  // 64
    "5-membered ring min 4 carbons",  // 65
    "5-membered ring min 1 N",  // 66
    "5-membered ring min 2 N",  // 67
    "5-membered ring min 1 O",  // 68
    "5-membered ring min 1 S",  // 69
    "5-membered aromatic ring",  // 70
    "5-membered aromatic ring exactly 1 N",  // 71
    "5-membered aromatic ring min 1 N",  // 72
    "5-membered aromatic ring min 1 O",  // 73
    "5-membered aromatic ring min 1 S",  // 74
    "5-membered saturated ring",  // 75
    "5-membered saturated ring min 1 N",  // 76
    "5-membered saturated ring min 1 O",  // 77
    "5-membered carbon ring",  // 78
    "5-membered C~C~C~C~C",  // 79
    "5-membered N~C~C~C~C",  // 80
    "5-membered N~N~C~C~C",  // 81
    "5-membered N~C~N~C~C",  // 82
    "5-membered O~C~C~C~C",  // 83
    "5-membered O~C~O~C~C",  // 84
    "5-membered S~C~C~C~C",  // 85
    "5-membered S~C~N~C~C",  // 86
    "5-membered uncommon",  // 87
    "6-membered ring (1X)",  // 88
    "6-membered ring (2X)",  // 89
    "6-membered ring (3X)",  // 90
    "6-membered ring min 1 hetero (1X)",  // 91
    "6-membered ring min 1 hetero (2X)",  // 92
    "6-membered ring min 2 hetero (1X)",  // 93
    "6-membered ring min 3 hetero (1X)",  // 94
    "6-membered ring min 5 carbons",  // 95
    "6-membered ring min 1 N",  // 96
    "6-membered ring min 2 N",  // 97
    "6-membered ring min 1 O",  // 98
    "6-membered ring min 1 S",  // 99
    "6-membered aromatic ring (1X)",  // 100
    "6-membered aromatic ring (2X)",  // 101
    "6-membered aromatic ring min 1 N",  // 102
    "6-membered aromatic ring min 1 O",  // 103
    "6-membered aromatic ring min 1 S",  // 104
    "6-membered saturated ring",  // 105
    "6-membered saturated ring min 1 N",  // 106
    "6-membered saturated ring min 1 O",  // 107
    "6-membered carbon ring (1X)",  // 108
    "6-membered carbon ring (2X)",  // 109
    "6-membered C~C~C~C~C~C",  // 110
    "6-membered N~C~C~C~C~C",  // 111
    "6-membered N~N~C~C~C~C",  // 112
    "6-membered N~C~N~C~C~C",  // 113
    "6-membered N~C~C~N~C~C",  // 114
    "6-membered O~C~C~C~C~C",  // 115
    "6-membered uncommon",  // 116
    "7-membered ring",  // 117
    "7-membered ring min 1 hetero",  // 118
    "7-membered ring min 2 hetero",  // 119
    "7-membered aromatic ring",  // 120
    "7-membered saturated ring",  // 121
    "8-membered ring",  // 122
    "8-membered ring min 1 hetero",  // 123
    "8-membered ring min 2 hetero",  // 124
    "9-membered ring",  // 125
    "9-membered ring min 1 hetero",  // 126
    "9-membered ring min 2 hetero",  // 127
    "10-12-membered ring",  // 128
    "13-15-membered ring",  // 129
    "16-19-membered ring",  // 130
    "20-24-membered ring",  // 131
    "25-30-membered ring",  // 132
    nullptr,  // 133
    nullptr,  // 134
    nullptr,  // 135
    nullptr,  // 136
    nullptr,  // 137
    nullptr,  // 138
    nullptr,  // 139
    nullptr,  // 140
    nullptr,  // 141
    nullptr,  // 142
    "N-C-C",  // 143
    "N-C=C",  // 144
    "N-C-N",  // 145
    "N-C=N",  // 146
    "C-N-N",  // 147
    "C-N=N",  // 148
    "C(-C)(-C)-N",  // 149
    "C(=C)(-C)-N",  // 150
    "C(~C)(~C)=N",  // 151
    "N(-C)(-C)-C",  // 152
    "C(~C)(~C)~N (in ring)",  // 153
    "C(~C)(~N)~N (in ring)",  // 154
    "N(~C)(~C)~C (in ring)",  // 155
    "O-C-C",  // 156
    "O-C=C",  // 157
    "O-C-O",  // 158
    "O-C=O",  // 159
    "O=C-C=C",  // 160
    "O-C-C-O",  // 161
    "O=C-C=O",  // 162
    "O=C~C~C~C=O",  // 163
    "C(-C)(-C)-O",  // 164
    "C(-C)(-C)=O",  // 165
    "C(=C)(-C)-O",  // 166
    "C(-C)(=O)-O",  // 167
    "C(~C)(~C)~O (in ring)",  // 168
    "S pattern S~C~S",  // 169
    "S pattern  C(-C)(-C)-S",  // 170
    "N-C-O",  // 171
    "N-C=O",  // 172
    "N=C=O",  // 173
    "O=N-O",  // 174
    "O-N-C",  // 175
    "O=N-C",  // 176
    "C(-N)(=O)-O",  // 177
    "C(-C)(=O)-N",  // 178
    "N(-C)(=O)-O",  // 179
    "C(-N)(-N)=O",  // 180
    "'propane' uncommon",  // 181
    "'propane' rare",  // 182
};

}  // namespace KxChem
