// The names of the MDL screen creator's group features, by feature index (0 to 412). The
// creator registers them in blocks between its pattern lists; the index is what its slots and
// pattern groups use to find a feature's bit.
#include "chem/search/screens/mdl_screen_tables.h"

namespace KxChem {

// Gives each group feature the name its bit is registered under, so an entry's position ties code
// that works by number to its text. SetRingSubstitutionBits computes such positions: five-membered
// blocks start at 141 + 8 * (d - 1), so d = 2 gives 149, "5-membered meta (1X)"; six-membered
// blocks start at 157 + 15 * (d - 1), so d = 3 gives 187, "6-membered para (1X)". Inserting,
// removing or swapping entries would make it set the wrong bits. A 414th name does not compile,
// while a missing one leaves a null pointer at the end. Spellings such as "orto" are part of the
// names and must stay.
const char* const kMDLScreenGroupFeatureNames[kMDLScreenGroupFeatureCount] = {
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
    "carbon ring fragment 6",  // 12
    "carbon ring fragment 8",  // 13
    "carbon ring fragment 10",  // 14
    "carbon ring fragment 12",  // 15
    "carbon ring fragment 14",  // 16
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
    "5-membered C-C-C-C-C",  // 79
    "5-membered N-C-C-C-C",  // 80
    "5-membered N-C=C-C=C",  // 81
    "5-membered C~C~C~C~C",  // 82
    "5-membered N~C~C~C~C",  // 83
    "5-membered N~N~C~C~C",  // 84
    "5-membered N~C~N~C~C",  // 85
    "5-membered O~C~C~C~C",  // 86
    "5-membered O~C~O~C~C",  // 87
    "5-membered S~C~C~C~C",  // 88
    "5-membered S~C~N~C~C",  // 89
    "5-membered uncommon",  // 90
    "6-membered ring (1X)",  // 91
    "6-membered ring (2X)",  // 92
    "6-membered ring (3X)",  // 93
    "6-membered ring min 1 hetero (1X)",  // 94
    "6-membered ring min 1 hetero (2X)",  // 95
    "6-membered ring min 2 hetero (1X)",  // 96
    "6-membered ring min 3 hetero (1X)",  // 97
    "6-membered ring min 5 carbons",  // 98
    "6-membered ring min 1 N",  // 99
    "6-membered ring min 2 N",  // 100
    "6-membered ring min 1 O",  // 101
    "6-membered ring min 1 S",  // 102
    "6-membered aromatic ring (1X)",  // 103
    "6-membered aromatic ring (2X)",  // 104
    "6-membered aromatic ring min 1 N",  // 105
    "6-membered aromatic ring min 1 O",  // 106
    "6-membered aromatic ring min 1 S",  // 107
    "6-membered saturated ring",  // 108
    "6-membered saturated ring min 1 N",  // 109
    "6-membered saturated ring min 1 O",  // 110
    "6-membered carbon ring (1X)",  // 111
    "6-membered carbon ring (2X)",  // 112
    "6-membered C-C-C-C-C-C",  // 113
    "6-membered C=C-C-C-C-C",  // 114
    "6-membered C=C-C=C-C-C",  // 115
    "6-membered C=C-C=C-C=C",  // 116
    "6-membered N-C-C-C-C-C",  // 117
    "6-membered C~C~C~C~C~C",  // 118
    "6-membered N~C~C~C~C~C",  // 119
    "6-membered N~N~C~C~C~C",  // 120
    "6-membered N~C~N~C~C~C",  // 121
    "6-membered N~C~C~N~C~C",  // 122
    "6-membered O~C~C~C~C~C",  // 123
    "6-membered uncommon",  // 124
    "7-membered ring",  // 125
    "7-membered ring min 1 hetero",  // 126
    "7-membered ring min 2 hetero",  // 127
    "7-membered aromatic ring",  // 128
    "7-membered saturated ring",  // 129
    "8-membered ring",  // 130
    "8-membered ring min 1 hetero",  // 131
    "8-membered ring min 2 hetero",  // 132
    "9-membered ring",  // 133
    "9-membered ring min 1 hetero",  // 134
    "9-membered ring min 2 hetero",  // 135
    "10-12-membered ring",  // 136
    "13-15-membered ring",  // 137
    "16-19-membered ring",  // 138
    "20-24-membered ring",  // 139
    "25-30-membered ring",  // 140
    "5-membered orto (1X)",  // 141
    "5-membered orto (2X)",  // 142
    "5-membered orto (3X)",  // 143
    "5-membered orto (hetero)",  // 144
    "5-membered orto C-C",  // 145
    "5-membered orto C-N",  // 146
    "5-membered orto C-O",  // 147
    "5-membered orto C-S",  // 148
    "5-membered meta (1X)",  // 149
    "5-membered meta (2X)",  // 150
    "5-membered meta (3X)",  // 151
    "5-membered meta (hetero)",  // 152
    "5-membered meta C-C",  // 153
    "5-membered meta C-N",  // 154
    "5-membered meta C-O",  // 155
    "5-membered meta C-S",  // 156
    "6-membered orto (1X)",  // 157
    "6-membered orto (2X)",  // 158
    "6-membered orto (3X)",  // 159
    "6-membered orto (4X)",  // 160
    "6-membered orto (hetero)",  // 161
    "6-membered orto C-C",  // 162
    "6-membered orto C-N",  // 163
    "6-membered orto C-O",  // 164
    "6-membered orto C-S",  // 165
    "6-membered orto N-N",  // 166
    "6-membered orto O-N",  // 167
    "6-membered orto N-O",  // 168
    "6-membered N orto C",  // 169
    "6-membered N orto N",  // 170
    "6-membered N orto O",  // 171
    "6-membered meta (1X)",  // 172
    "6-membered meta (2X)",  // 173
    "6-membered meta (3X)",  // 174
    "6-membered meta (4X)",  // 175
    "6-membered meta (hetero)",  // 176
    "6-membered meta C-C",  // 177
    "6-membered meta C-N",  // 178
    "6-membered meta C-O",  // 179
    "6-membered meta C-S",  // 180
    "6-membered meta N-N",  // 181
    "6-membered meta O-N",  // 182
    "6-membered meta N-O",  // 183
    "6-membered N meta C",  // 184
    "6-membered N meta N",  // 185
    "6-membered N meta O",  // 186
    "6-membered para (1X)",  // 187
    "6-membered para (2X)",  // 188
    "6-membered para (3X)",  // 189
    "6-membered para (4X)",  // 190
    "6-membered para (hetero)",  // 191
    "6-membered para C-C",  // 192
    "6-membered para C-N",  // 193
    "6-membered para C-O",  // 194
    "6-membered para C-S",  // 195
    "6-membered para N-N",  // 196
    "6-membered para O-N",  // 197
    "6-membered para N-O",  // 198
    "6-membered N para C",  // 199
    "6-membered N para N",  // 200
    "6-membered N para O",  // 201
    "7-membered orto",  // 202
    "7-membered meta",  // 203
    "7-membered para",  // 204
    "C- exo (1X)",  // 205
    "C- exo (2X)",  // 206
    "C- exo (3X)",  // 207
    "C= exo",  // 208
    "C- exo 5-membered",  // 209
    "C= exo 5-membered",  // 210
    "C- exo 6-membered",  // 211
    "C= exo 6-membered",  // 212
    "N- exo (1X)",  // 213
    "N- exo (2X)",  // 214
    "N- exo (3X)",  // 215
    "N= exo",  // 216
    "N- exo 5-membered",  // 217
    "N= exo 5-membered",  // 218
    "N- exo 6-membered",  // 219
    "N= exo 6-membered",  // 220
    "O- exo (1X)",  // 221
    "O- exo (2X)",  // 222
    "O= exo (1X)",  // 223
    "O- exo 5-membered",  // 224
    "O= exo 5-membered",  // 225
    "O- exo 6-membered",  // 226
    "O= exo 6-membered",  // 227
    "S- exo",  // 228
    "S= exo",  // 229
    "triple bond",  // 230
    "(+) charge",  // 231
    "(-) charge",  // 232
    "[CH>=1] (1X)",  // 233
    "[CH>=1] (2X)",  // 234
    "[CH>=1] (3X)",  // 235
    "[CH>=1] (4X)",  // 236
    "[CH>=2] (1X)",  // 237
    "[CH>=2] (2X)",  // 238
    "[CH>=2] (3X)",  // 239
    "[CH>=3] (1X)",  // 240
    "[CH>=3] (2X)",  // 241
    "[CH>=3] (3X)",  // 242
    "=[CH2]",  // 243
    "#[CH]",  // 244
    "nitrogen (1X)",  // 245
    "nitrogen (2X)",  // 246
    "nitrogen (3X)",  // 247
    "nitrogen (4X)",  // 248
    "nitrogen aromatic (1X)",  // 249
    "nitrogen aromatic (2X)",  // 250
    "nitrogen aromatic (3X)",  // 251
    "nitrogen aromatic (4X)",  // 252
    "nitrogen aliphatic (1X)",  // 253
    "nitrogen aliphatic (2X)",  // 254
    "nitrogen aliphatic (3X)",  // 255
    "nitrogen in ring (1X)",  // 256
    "nitrogen in ring (2X)",  // 257
    "nitrogen in ring (3X)",  // 258
    "nitrogen in ring (4X)",  // 259
    "nitrogen min val 2 (1X)",  // 260
    "nitrogen min val 2 (2X)",  // 261
    "nitrogen min val 2 (3X)",  // 262
    "nitrogen min val 3 (1X)",  // 263
    "nitrogen min val 3 (2X)",  // 264
    "nitrogen min val 3 (3X)",  // 265
    "nitrogen min val 4 (1X)",  // 266
    "N= (1X)",  // 267
    "N= (2X)",  // 268
    "N# (1X)",  // 269
    "[NX1]",  // 270
    "[NX2]",  // 271
    "[NX3]",  // 272
    "[NX4]",  // 273
    "[NH0]",  // 274
    "[NH1]",  // 275
    "[NH2]",  // 276
    "[NH>=1] (1X)",  // 277
    "[NH>=1] (2X)",  // 278
    "[NH>=2] (1X)",  // 279
    "[NH>=2] (2X)",  // 280
    "N ring neighs (radius 1) (1X)",  // 281
    "N ring neighs (radius 1) (2X)",  // 282
    "N ring neighs (radius 2) (1X)",  // 283
    "N ring neighs (radius 2) (2X)",  // 284
    "N ring neighs (radius 3) (1X)",  // 285
    "N ring neighs (radius 3) (2X)",  // 286
    "oxygen (1X)",  // 287
    "oxygen (2X)",  // 288
    "oxygen (3X)",  // 289
    "oxygen (4X)",  // 290
    "oxygen aromatic",  // 291
    "oxygen aliphatic (1X)",  // 292
    "oxygen aliphatic (2X)",  // 293
    "oxygen in ring (1X)",  // 294
    "oxygen in ring (2X)",  // 295
    "oxygen min val 2 (1X)",  // 296
    "oxygen min val 2 (2X)",  // 297
    "oxygen min val 2 (3X)",  // 298
    "oxygen min val 2 (4X)",  // 299
    "oxygen min val 3 (1X)",  // 300
    "oxygen min val 3 (2X)",  // 301
    "O= (1X)",  // 302
    "O= (2X)",  // 303
    "O= (3X)",  // 304
    "[OX1]",  // 305
    "[OX2]",  // 306
    "[OX3]",  // 307
    "[OH0]",  // 308
    "[OH1]",  // 309
    "[OH>=1] (1X)",  // 310
    "[OH>=1] (2X)",  // 311
    "O ring neighs (radius 1) (1X)",  // 312
    "O ring neighs (radius 1) (2X)",  // 313
    "sulphate (1X)",  // 314
    "sulphate (2X)",  // 315
    "sulphate (3X)",  // 316
    "sulphate aromatic",  // 317
    "sulphate aliphatic (1X)",  // 318
    "sulphate aliphatic (2X)",  // 319
    "sulphate min val 2 (1X)",  // 320
    "sulphate min val 2 (2X)",  // 321
    "sulphate min val 3 (1X)",  // 322
    "sulphate min val 4 (1X)",  // 323
    "sulphate min val 6 (1X)",  // 324
    "S= (1X)",  // 325
    "S= (2X)",  // 326
    "[SX1]",  // 327
    "[SX2]",  // 328
    "[SX4]",  // 329
    "[SH1]",  // 330
    "S ring neighs (radius 1)",  // 331
    "S ring neighs (radius 2)",  // 332
    "S ring neighs (radius 3)",  // 333
    "phosphate (1X)",  // 334
    "phosphate (2X)",  // 335
    "phosphate aromatic (1X)",  // 336
    "phosphate aliphatic (1X)",  // 337
    "phosphate min val 2 (1X)",  // 338
    "phosphate min val 2 (2X)",  // 339
    "phosphate min val 3 (1X)",  // 340
    "phosphate min val 3 (2X)",  // 341
    "phosphate min val 4 (1X)",  // 342
    "phosphate min val 4 (2X)",  // 343
    "[PX4]",  // 344
    "min 2 hetero neighs (radius 1) (1X)",  // 345
    "min 2 hetero neighs (radius 1) (2X)",  // 346
    "min 2 hetero neighs (radius 1) (3X)",  // 347
    "min 2 hetero neighs (radius 1) (4X)",  // 348
    "min 3 hetero neighs (radius 1) (1X)",  // 349
    "min 3 hetero neighs (radius 1) (2X)",  // 350
    "min 3 hetero neighs (radius 1) (3X)",  // 351
    "min 3 hetero neighs (radius 1) (4X)",  // 352
    "min 4 hetero neighs (radius 1) (1X)",  // 353
    "min 4 hetero neighs (radius 1) (2X)",  // 354
    "min 2 hetero neighs (radius 2) (1X)",  // 355
    "min 2 hetero neighs (radius 2) (2X)",  // 356
    "min 2 hetero neighs (radius 2) (3X)",  // 357
    "min 2 hetero neighs (radius 2) (4X)",  // 358
    "min 3 hetero neighs (radius 2) (1X)",  // 359
    "min 3 hetero neighs (radius 2) (2X)",  // 360
    "min 3 hetero neighs (radius 2) (3X)",  // 361
    "min 3 hetero neighs (radius 2) (4X)",  // 362
    "min 4 hetero neighs (radius 2) (1X)",  // 363
    "min 4 hetero neighs (radius 2) (2X)",  // 364
    "min 4 hetero neighs (radius 2) (3X)",  // 365
    "min 4 hetero neighs (radius 2) (4X)",  // 366
    "C(=C)(-C)-C",  // 367
    "C(~C)(~C)(C)~C (in ring)",  // 368
    "N-C-C",  // 369
    "N-C=C",  // 370
    "N-C-N",  // 371
    "N-C=N",  // 372
    "C-N-N",  // 373
    "C-N=N",  // 374
    "C(-C)(-C)-N",  // 375
    "C(=C)(-C)-N",  // 376
    "C(~C)(~C)=N",  // 377
    "N(-C)(-C)-C",  // 378
    "C(~C)(~C)~N (in ring)",  // 379
    "C(~C)(~N)~N (in ring)",  // 380
    "N(~C)(~C)~C (in ring)",  // 381
    "O-C-C",  // 382
    "O-C=C",  // 383
    "O-C-O",  // 384
    "O-C=O",  // 385
    "O=C-C=C",  // 386
    "O-C-C-O",  // 387
    "O=C-C=O",  // 388
    "O=C~C~C~C=O",  // 389
    "C(-C)(-C)-O",  // 390
    "C(-C)(-C)=O",  // 391
    "C(=C)(-C)-O",  // 392
    "C(-C)(=O)-O",  // 393
    "C(~C)(~C)~O (in ring)",  // 394
    "S~C~S",  // 395
    "C(-C)(-C)-S",  // 396
    "N-C-O",  // 397
    "N-C=O",  // 398
    "N=C=O",  // 399
    "O=N-O",  // 400
    "O-N-C",  // 401
    "O=N-C",  // 402
    "C(-N)(=O)-O",  // 403
    "C(-C)(=O)-N",  // 404
    "N(-C)(=O)-O",  // 405
    "C(-N)(-N)=O",  // 406
    "tertiary uncommon",  // 407
    "tertiary rare",  // 408
    "quaternary uncommon",  // 409
    "quaternary rare",  // 410
    "path uncommon",  // 411
    "path rare",  // 412
};

}  // namespace KxChem
