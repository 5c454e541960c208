'use strict';
// A minimal QuickTime movie writer: one Photo-JPEG video track, every frame one sample in a single chunk.
// Enough for short demo clips that players and the Live Photo pairing accept, without a video encoder.

function box(type, ...parts) {
  const body = Buffer.concat(parts);
  const header = Buffer.alloc(8);
  header.writeUInt32BE(8 + body.length, 0);
  header.write(type, 4, 'latin1');
  return Buffer.concat([header, body]);
}

function u8(v) {
  return Buffer.from([v & 0xff]);
}

function u16(v) {
  const b = Buffer.alloc(2);
  b.writeUInt16BE(v & 0xffff, 0);
  return b;
}

function u32(v) {
  const b = Buffer.alloc(4);
  b.writeUInt32BE(v >>> 0, 0);
  return b;
}

const zeros = (n) => Buffer.alloc(n);
const fourcc = (s) => Buffer.from(s, 'latin1');
const fullHeader = (version, flags) => u32(((version & 0xff) << 24) | (flags & 0xffffff));

// Identity transformation matrix (16.16 and 2.30 fixed point).
const MATRIX = Buffer.concat([u32(0x00010000), u32(0), u32(0), u32(0), u32(0x00010000), u32(0), u32(0), u32(0), u32(0x40000000)]);

function makeQuickTimeMovie({ frames, width, height, fps }) {
  if (!frames.length) throw new Error('a movie needs at least one frame');
  const timescale = 600;
  const frameDuration = Math.round(timescale / fps);
  const duration = frameDuration * frames.length;

  const ftyp = box('ftyp', fourcc('qt  '), u32(0x00000200), fourcc('qt  '));
  const mdat = box('mdat', ...frames);
  const firstSampleOffset = ftyp.length + 8;

  const mvhd = box(
    'mvhd',
    fullHeader(0, 0),
    u32(0), u32(0), u32(timescale), u32(duration),
    u32(0x00010000), u16(0x0100), zeros(10), MATRIX,
    u32(0), u32(0), u32(0), u32(0), u32(0), u32(0),
    u32(2),
  );
  const tkhd = box(
    'tkhd',
    fullHeader(0, 0x000003),
    u32(0), u32(0), u32(1), u32(0), u32(duration),
    zeros(8), u16(0), u16(0), u16(0), u16(0), MATRIX,
    u32(width << 16), u32(height << 16),
  );
  const mdhd = box('mdhd', fullHeader(0, 0), u32(0), u32(0), u32(timescale), u32(duration), u16(0x7fff), u16(0));
  const hdlr = (componentType, subtype, name) =>
    box('hdlr', fullHeader(0, 0), fourcc(componentType), fourcc(subtype), u32(0), u32(0), u32(0), u8(name.length), fourcc(name));
  const vmhd = box('vmhd', fullHeader(0, 1), u16(0x0040), u16(0x8000), u16(0x8000), u16(0x8000));
  const dref = box('dref', fullHeader(0, 0), u32(1), box('alis', fullHeader(0, 1)));
  const dinf = box('dinf', dref);

  const compressor = Buffer.alloc(32);
  compressor.writeUInt8(10, 0);
  compressor.write('Photo-JPEG', 1, 'latin1');
  const sampleEntry = box(
    'jpeg',
    zeros(6), u16(1),
    u16(0), u16(0), fourcc('appl'), u32(0), u32(512),
    u16(width), u16(height), u32(72 << 16), u32(72 << 16), u32(0), u16(1),
    compressor, u16(24), u16(0xffff),
  );
  const stsd = box('stsd', fullHeader(0, 0), u32(1), sampleEntry);
  const stts = box('stts', fullHeader(0, 0), u32(1), u32(frames.length), u32(frameDuration));
  const stsc = box('stsc', fullHeader(0, 0), u32(1), u32(1), u32(frames.length), u32(1));
  const stsz = box('stsz', fullHeader(0, 0), u32(0), u32(frames.length), ...frames.map((f) => u32(f.length)));
  const stco = box('stco', fullHeader(0, 0), u32(1), u32(firstSampleOffset));
  const stbl = box('stbl', stsd, stts, stsc, stsz, stco);
  const minf = box('minf', vmhd, hdlr('dhlr', 'alis', 'Data'), dinf, stbl);
  const mdia = box('mdia', mdhd, hdlr('mhlr', 'vide', 'Video'), minf);
  const trak = box('trak', tkhd, mdia);
  const moov = box('moov', mvhd, trak);
  return Buffer.concat([ftyp, mdat, moov]);
}

module.exports = { makeQuickTimeMovie };
