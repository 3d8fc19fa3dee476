// A record with a field of every built-in type, field and record meta, null marks, nested
// children and an extra item, and records with chemistry values, written as record.v1 and
// decoded by a Python reader that knows only the layout: names, ids, type texts, flags, meta
// values and value bytes must agree with what the records were given, and molecule values must
// unpack to KXB streams of one container record each.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chem/io/read_dispatch.h"
#include "chem/model/mol_handles.h"
#include "dataflow/chem_field_types.h"
#include "dataflow/dataflow_test_util.h"
#include "dataflow/field_type_registry.h"
#include "dataflow/record.h"
#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"

namespace KxDataFlow {
namespace record_v1_peer_test {

// Integers below 80 stand for themselves; otherwise the low seven bits of the first byte count the
// little-endian signed bytes that follow. A lone 80 would count zero bytes and is refused as an
// integer, which lets it mark null and absent values, so it has to be tested before a length is
// read. Known items must come in the listed order, each at most once; one out of turn is printed
// as an extra, as is everything after it. An exception ends the output with an ERROR line, which
// makes the comparison fail while keeping the lines read so far.
const char kDecoder[] = R"(
import gzip, struct, sys

def code(b, p):
    lead = b[p]
    if lead < 0x80:
        return lead, p + 1
    n = lead & 0x7F
    if not 1 <= n <= 8 or p + 1 + n > len(b):
        raise ValueError('bad integer code at %d' % p)
    return int.from_bytes(b[p + 1:p + 1 + n], 'little', signed=True), p + 1 + n

def blob(b, p):
    n, p = code(b, p)
    if n < 0 or p + n > len(b):
        raise ValueError('bad length at %d' % p)
    return b[p:p + n], p + n

def item(b, p):
    name, p = blob(b, p)
    payload, p = blob(b, p)
    return name.decode(), payload, p

def meta_value(attr, b, p):
    group = attr >> 16
    if group == 0x0602:
        v, p = code(b, p)
        return 'int:%d' % v, p
    if group == 0x0900:
        return 'double:%r' % struct.unpack('<d', b[p:p + 8])[0], p + 8
    if group in (0x0200, 0x0300, 0x0700, 0x0701, 0x0100):
        t, p = blob(b, p)
        return 'text:' + t.decode(), p
    raise ValueError('attribute %08X takes no value' % attr)

def hexed(b):
    return ' '.join('%02X' % x for x in b)

# Molecule values are gzip framing around KXB records: a tag (a compact code byte, or 0, a KXB
# length and the name), a KXB length (7-bit groups, least significant first, high bit on the
# last byte), the payload.
KXB_CODES = {10: 'KxMolBase', 11: 'KxMCMolBase', 34: 'zKxMCMolBase', 55: 'zstdKxMCMolBase'}

def kxb_length(b, p):
    v, shift = 0, 0
    while True:
        c = b[p]
        p += 1
        v |= (c & 0x7F) << shift
        shift += 7
        if c & 0x80:
            return v, p

def kxb_records(b):
    names, p = [], 0
    while p < len(b):
        code = b[p]
        p += 1
        if code == 0:
            n, p = kxb_length(b, p)
            name = b[p:p + n].decode()
            p += n
        else:
            name = KXB_CODES.get(code, 'code%d' % code)
        n, p = kxb_length(b, p)
        if p + n > len(b):
            raise ValueError('KXB record past the end')
        names.append(name)
        p += n
    return ' '.join(names)

def chem_value(ftype, value):
    if ftype.endswith('Vec'):
        count, s = code(value, 0)
        lines = ['%s %d' % (ftype, count)]
        for _ in range(count):
            if value[s] == 0x80:
                lines.append(' absent')
                s += 1
                continue
            item, s = blob(value, s)
            lines.append(' ' + chem_value(ftype[:-3], item)[0])
        if s != len(value):
            raise ValueError('bytes after a vector')
        return lines
    if ftype == 'Chem.Mol':
        return ['kxb ' + kxb_records(gzip.decompress(value))]
    return ['grid' + ''.join(' %02X' % x for x in value)]

def record(b, p, depth, out):
    name, payload, end = item(b, p)
    if name != 'record.v1':
        raise ValueError('not a record: ' + name)
    pad = ' ' * depth
    out.append(pad + 'record')
    types = {}
    q = 0
    order = ['version', 'fields', 'meta', 'data', 'children']
    while q < len(payload):
        kind, body, q = item(payload, q)
        if kind in order:
            order = order[order.index(kind) + 1:]
        else:
            out.append(pad + ' extra %s %s' % (kind, hexed(body)))
            order = []
            continue
        r = 0
        if kind == 'version':
            v, r = blob(body, 0)
            out.append(pad + ' version ' + v.decode())
        while kind != 'version' and r < len(body):
            if kind == 'fields':
                fname, r = blob(body, r)
                fid, r = code(body, r)
                ftype, r = blob(body, r)
                flag = body[r]
                r += 1
                types[fid] = ftype.decode()
                out.append(pad + ' field %s id=%d type=%s flag=%d' % (fname.decode(), fid, ftype.decode(), flag))
            elif kind == 'meta':
                fid, r = code(body, r)
                nflags, r = code(body, r)
                flags = []
                for _ in range(nflags):
                    f, r = code(body, r)
                    flags.append('%08X' % f)
                nvalues, r = code(body, r)
                values = []
                for _ in range(nvalues):
                    attr, r = code(body, r)
                    v, r = meta_value(attr, body, r)
                    values.append('%08X:%s' % (attr, v))
                out.append(pad + ' meta %d flags=%s values=%s' % (fid, ','.join(flags), ','.join(values)))
            elif kind == 'data':
                fid, r = code(body, r)
                if body[r] == 0x80:
                    out.append(pad + ' data %d null' % fid)
                    r += 1
                    continue
                value, r = blob(body, r)
                ftype = types[fid].split(':')[-1]
                if ftype == 'Record':
                    out.append(pad + ' data %d record' % fid)
                    if record(value, 0, depth + 2, out) != len(value):
                        raise ValueError('bytes after a record value')
                elif ftype == 'RecordVec':
                    count, s = code(value, 0)
                    out.append(pad + ' data %d records %d' % (fid, count))
                    for _ in range(count):
                        if value[s] == 0x80:
                            out.append(pad + '  absent')
                            s += 1
                        else:
                            s = record(value, s, depth + 2, out)
                    if s != len(value):
                        raise ValueError('bytes after a record vector')
                elif ftype.startswith('Chem.'):
                    lines = chem_value(ftype, value)
                    out.append(pad + ' data %d %s' % (fid, lines[0]))
                    out.extend(pad + ' ' + line for line in lines[1:])
                else:
                    out.append(pad + ' data %d hex' % fid + ''.join(' %02X' % x for x in value))
            elif kind == 'children':
                fid, r = code(body, r)
                kids, r = blob(body, r)
                count, s = code(kids, 0)
                out.append(pad + ' children %d count=%d' % (fid, count))
                for _ in range(count):
                    s = record(kids, s, depth + 2, out)
                if s != len(kids):
                    raise ValueError('bytes after the children')
    return end

data = open(sys.argv[1], 'rb').read()
out = []
try:
    if record(data, 0, 0, out) != len(data):
        raise ValueError('bytes after the record')
except Exception as e:
    out.append('ERROR %s' % e)
print('\n'.join(out))
)";

template <class T>
KxBytes Encoded(T value) {
  // Gives the integer code as value bytes for SetBytes, for example 82 D4 FE for -300: two bytes
  // follow, and FED4 read as a signed number is -300.
  KxBytes bytes;
  KxEncodeInt(bytes, value);
  return bytes;
}

// Creates a child with content, since an empty one would be left out when the parent is packed.
std::shared_ptr<KxRecord> Labelled(const std::string& label) {
  auto record = std::make_shared<KxRecord>();
  record->SetBytes(KxField<std::string>("label"), Text(label));
  return record;
}

std::string Decoded(const KxBytes& bytes) {
  const std::string dir = testing::TempDir();
  // The directory is joined without a separator because testing::TempDir() ends with one.
  const std::string file = dir + "kx_record_v1_peer.bin", script = dir + "kx_record_v1_peer.py";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the decoder opens it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::ofstream(script) << kDecoder;
  std::string out;
  // Standard error is merged into the output, so a failure of the interpreter or script shows up
  // in the compared text. If the pipe cannot be opened the result is empty and the comparison
  // fails too.
  FILE* p = popen(("/usr/bin/python3 " + script + " " + file + " 2>&1").c_str(), "r");
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  // Waits for the decoder to end, so the files are removed only after it has finished with them.
  if (p) pclose(p);
  std::remove(file.c_str());
  std::remove(script.c_str());
  return out;
}

// Fields receive ids 1 to 20 in the order they are introduced here, while the output lists them by
// name. Moving or inserting a line therefore changes ids throughout the expected text.
TEST(RecordV1Peer, AnIndependentDecoderReadsEveryPart) {
  KxRecord root;
  // Given as bytes because the "Int" handler encodes a cached integer as no bytes, which would
  // leave nothing to compare.
  root.SetBytes(KxField<int64_t>("count"), Encoded(int64_t{-300}));
  KxBytes energy;
  KxEncodeDouble(energy, -12.5);
  // Two values and a flag on one field check that the decoder finds the end of each value from its
  // attribute alone; a double has no length in front.
  root.SetBytes(KxField<double>("Energy", KxFieldMeta().AddFlag(0x08020007).SetDouble(0x09000001, -1.5).SetDouble(0x09000002, 2.25)),
                energy);
  // Goes through the cache, so it is encoded by the "String" handler during the write, unlike the
  // fields given as bytes.
  root.SetValue(KxField<std::string>("name", KxFieldMeta().AddFlag(0x04000001).SetString(0x02000001, "title")),
                std::string("aspirin"));
  // The bytes include 80, which marks a null only where a length is expected. Here it lies behind
  // the length 3 and is plain content.
  root.SetValue(KxField<KxBytes>("blob"), KxBytes{0x00, 0x80, 0xFF});
  root.SetBytes(KxField<bool>("ok"), {1});
  // Like a single integer, this vector is encoded as no bytes: its data line is present but ends
  // after "hex".
  root.SetValue(KxField<std::vector<int64_t>>("ints"), std::vector<int64_t>{1, 2});
  root.SetNull(KxField<std::vector<double>>("floats"));
  // Declared without a value, so it has a field line and a meta line but no data line.
  root.AddField(KxField<std::vector<std::string>>("texts", KxFieldMeta().SetInt(0x06020001, 7)));
  root.SetBytes(KxField<std::vector<KxBytes>>("blobs"), {0x02, 0x01, 0x41, 0x00});
  KxField<std::vector<bool>> bools("bools");
  // The prefix is written before the type name as "mask:BoolVec"; the decoder takes the part after
  // the last colon when it chooses how to read the value.
  bools.typePrefix = "mask";
  root.SetBytes(bools, {0x02});
  // No handler takes this type, so the value is not encoded: id 11 has a field line but no data
  // line.
  root.SetValue(KxField<KxRange>("range"), KxRange{1, 2});
  root.SetBytes(KxField<KxJSONObject>("json"), Text("{}"));
  // The last argument, 3, is the flag printed for this field. The null needs no value of the link
  // type.
  root.SetNull(KxField<KxLinkObject>("link", KxFieldMeta(), 0, 3));
  KxRecord inner;
  inner.SetBytes(KxField<std::string>("v"), Text("inner"));
  root.SetValue(KxField<KxRecord>("inner"), inner);
  KxRecord element;
  element.SetBytes(KxField<int64_t>("n"), {0x05});
  // The missing element is written as a single 80 in place of a record and decoded as "absent",
  // yet it still counts towards the 2.
  root.SetValue(KxField<KxVectorOfT<KxRecord>>("list"), KxVectorOfT<KxRecord>{element, std::nullopt});
  auto x = Labelled("X");
  auto deep = std::make_shared<KxRecord>();
  deep->SetBytes(KxField<std::string>("z"), Text("Z"));
  // A child with a child of its own makes packing go down two levels; "deep" is printed inside
  // "x".
  x->AddChild(KxField<KxRecord>("sub"), "deep", deep);
  // "y" is added before "x", but children are written in key order, so "x" comes first in the
  // output.
  root.AddChild(KxField<KxRecord>("kids"), "y", Labelled("Y"));
  root.AddChild(KxField<KxRecord>("kids"), "x", x);
  // These four names test the sort order: it goes by byte value, so capitals come before small
  // letters, "a" before "ab", and the name starting with C3 after all the ASCII ones.
  root.SetBytes(KxField<std::string>("B"), Text("b"));
  root.SetBytes(KxField<std::string>("a"), Text("a"));
  root.SetBytes(KxField<std::string>("ab"), Text("ab"));
  root.SetBytes(KxField<std::string>("\xC3\xA9"), Text("x"));
  // The record's own meta is written under id 0, after the meta of the fields.
  root.GetMeta().AddFlag(0x01000003).SetString(0x01000001, "root-7");
  root.AddExtraItem(KxRecordItem{"note", Text("hello")});

  KxBytes bytes;
  root.Write(bytes);
  // Escapes are not processed in a raw string, so the literal is interrupted to insert the two
  // bytes of the non-ASCII name. In each child the key field was added last and has the highest
  // id, 3 in "x" after "label" and "sub" and 2 in "y", but it is listed first because an
  // underscore sorts before small letters. Its data bytes are the key itself: 78 is "x", and 64 65
  // 65 70 is "deep".
  EXPECT_EQ(Decoded(bytes), R"(record
 version 1.0
 field B id=17 type=String flag=0
 field Energy id=2 type=Float flag=0
 field a id=18 type=String flag=0
 field ab id=19 type=String flag=0
 field blob id=4 type=Blob flag=0
 field blobs id=9 type=BlobVec flag=0
 field bools id=10 type=mask:BoolVec flag=0
 field count id=1 type=Int flag=0
 field floats id=7 type=FloatVec flag=0
 field inner id=14 type=Record flag=0
 field ints id=6 type=IntVec flag=0
 field json id=12 type=JSONObject flag=0
 field kids id=16 type=Record flag=0
 field link id=13 type=Link flag=3
 field list id=15 type=RecordVec flag=0
 field name id=3 type=String flag=0
 field ok id=5 type=Bool flag=0
 field range id=11 type=Range flag=0
 field texts id=8 type=StringVec flag=0
 field )" "\xC3\xA9" R"( id=20 type=String flag=0
 meta 2 flags=08020007 values=09000001:double:-1.5,09000002:double:2.25
 meta 3 flags=04000001 values=02000001:text:title
 meta 8 flags= values=06020001:int:7
 meta 0 flags=01000003 values=01000001:text:root-7
 data 17 hex 62
 data 2 hex 00 00 00 00 00 00 29 C0
 data 18 hex 61
 data 19 hex 61 62
 data 4 hex 00 80 FF
 data 9 hex 02 01 41 00
 data 10 hex 02
 data 1 hex 82 D4 FE
 data 7 null
 data 14 record
  record
   version 1.0
   field v id=1 type=String flag=0
   data 1 hex 69 6E 6E 65 72
 data 6 hex
 data 12 hex 7B 7D
 data 13 null
 data 15 records 2
  record
   version 1.0
   field n id=1 type=Int flag=0
   data 1 hex 05
  absent
 data 3 hex 61 73 70 69 72 69 6E
 data 5 hex 01
 data 20 hex 78
 children 16 count=2
  record
   version 1.0
   field __kx__key id=3 type=String flag=0
   field label id=1 type=String flag=0
   field sub id=2 type=Record flag=0
   data 3 hex 78
   data 1 hex 58
   children 2 count=1
    record
     version 1.0
     field __kx__key id=2 type=String flag=0
     field z id=1 type=String flag=0
     data 2 hex 64 65 65 70
     data 1 hex 5A
  record
   version 1.0
   field __kx__key id=2 type=String flag=0
   field label id=1 type=String flag=0
   data 2 hex 79
   data 1 hex 59
 extra note 68 65 6C 6C 6F
)");
}

// " 0A FF" for {0x0A, 0xFF}.
std::string Hexed(const KxBytes& bytes) {
  std::string out;
  // Room for a space, two digits and the terminator.
  char byte[4];
  for (unsigned char c : bytes) {
    std::snprintf(byte, sizeof byte, " %02X", c);
    out += byte;
  }
  return out;
}

// The pointer carries no type, so it must point to a value of the class registered under the given
// name. The name has to be registered, as the result of Find is used unchecked.
std::string GridBytesHex(const char* type, const void* grid) {
  return Hexed(KxGetFieldTypeRegistry().Find(type)->ValueToBytes(grid));
}

TEST(RecordV1Peer, ChemistryValues) {
  // Two values serve both grids: 2 by 1 by 1 points in the first and 1 by 1 by 2 in the second.
  const float values[] = {0.5f, -2.0f};
  const KxScalarGrid grid(2, 1, 1, 1.0f, 2.0f, 3.0f, 0.5f, "g", values);
  KxSkewGrid cell;
  ASSERT_TRUE(cell.SetDimensions(1, 1, 2));
  ASSERT_TRUE(cell.SetUnitCell(10.0f, 12.0f, 14.5f, 90.0f, 100.0f, 120.0f, 1, 1, 2));
  ASSERT_TRUE(cell.SetValues(values, 2));

  KxRecord root;
  root.SetValue(KxField<KxScalarGrid>("grid"), grid);
  root.SetValue(KxField<KxSkewGrid>("cell"), cell);
  // One grid present and one missing, so the output has a count of 2, the grid's bytes and
  // "absent".
  root.SetValue(KxField<KxVectorOfT<KxScalarGrid>>("grids"), KxVectorOfT<KxScalarGrid>{grid, std::nullopt});
  // A null vector differs from an empty one: it decodes as "null", without a type or a count.
  root.SetNull(KxField<KxVectorOfT<KxSkewGrid>>("cells"));
  KxMol ethanol;
  ASSERT_TRUE(KxChem::KxSmilesToMolecule(*ethanol, "CCO"));
  root.SetValue(KxField<KxMol>("mol"), ethanol);
  // The molecule stands between two missing ones, so the decoder must step over a one-byte mark
  // both before and after an item with a length.
  root.SetValue(KxField<KxVectorOfT<KxMol>>("mols"), KxVectorOfT<KxMol>{std::nullopt, ethanol, std::nullopt});
  auto child = std::make_shared<KxRecord>();
  // Puts a chemistry vector inside a child, which shows that a cached value of a child is encoded
  // as well when the parent is written.
  child->SetValue(KxField<KxVectorOfT<KxSkewGrid>>("maps"), KxVectorOfT<KxSkewGrid>{std::nullopt, cell});
  root.AddChild(KxField<KxRecord>("kids"), "k", child);

  KxBytes bytes;
  root.Write(bytes);
  // The expected bytes come from the registered handlers themselves, so this test checks that grid
  // bytes arrive whole and in the right place, in a field, a vector or a child, and not what the
  // bytes mean.
  const std::string gridHex = GridBytesHex("Chem.Grid", &grid), cellHex = GridBytesHex("Chem.SkewGrid", &cell);
  // Molecule bytes are not compared; the decoder unpacks each value and lists the records inside.
  // A molecule of its own holds one zstdKxMCMolBase record, while one in a vector holds one
  // KxMCMolBase record. The child's key "k" appears as 6B under id 2, after "maps" with id 1.
  EXPECT_EQ(Decoded(bytes), R"(record
 version 1.0
 field cell id=2 type=Chem.SkewGrid flag=0
 field cells id=4 type=Chem.SkewGridVec flag=0
 field grid id=1 type=Chem.Grid flag=0
 field grids id=3 type=Chem.GridVec flag=0
 field kids id=7 type=Record flag=0
 field mol id=5 type=Chem.Mol flag=0
 field mols id=6 type=Chem.MolVec flag=0
 data 2 grid)" + cellHex + R"(
 data 4 null
 data 1 grid)" + gridHex + R"(
 data 3 Chem.GridVec 2
  grid)" + gridHex + R"(
  absent
 data 5 kxb zstdKxMCMolBase
 data 6 Chem.MolVec 3
  absent
  kxb KxMCMolBase
  absent
 children 7 count=1
  record
   version 1.0
   field __kx__key id=2 type=String flag=0
   field maps id=1 type=Chem.SkewGridVec flag=0
   data 2 hex 6B
   data 1 Chem.SkewGridVec 2
    absent
    grid)" + cellHex + R"(
)");
}

}  // namespace record_v1_peer_test
}  // namespace KxDataFlow
