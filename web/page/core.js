// The core through its C interface (web/interface.cpp): one instance of the
// calculator's module, kept for the whole visit, whose main never runs. It
// reads answers as the console does, computes iterations and formats values;
// the page only shows what it returns.

import { createInstance } from "./program.js";

// The order of the page's fields, as the interface numbers them.
export const FIELDS = ["r1", "r2", "voltage", "current", "angle"];

// The named quantities of an iteration, in the order of their steps.
export const QUANTITIES = ["ir", "ia", "ii", "u2r", "f2", "f22", "Usr", "Usa", "Us", "fs", "fsg", "r2_current"];

export const CONDITIONS = ["invalid", "divide_by_zero", "overflow"];
export const OPERATIONS = ["add", "subtract", "multiply", "divide", "square_root"];

const cp866 = new TextDecoder("ibm866");

// A double as the console reads and prints it where JavaScript has no
// spelling of its own: the sign of a zero and of a NaN, and the infinities.
export function spelled(value) {
  if (Number.isNaN(value.number)) {
    return value.negative ? "-NAN" : "+NAN";
  }
  if (value.number === Infinity) {
    return "+INF";
  }
  if (value.number === -Infinity) {
    return "-INF";
  }
  return Object.is(value.number, -0) ? "-0" : String(value.number);
}

export class Core {
  constructor(module) {
    this.module = module;
  }

  // The page's streams are never used here: nothing the interface calls
  // reads or writes them.
  static async create(compiled) {
    const module = await createInstance(compiled, { read: () => new Uint8Array(0), write: () => {} });
    return new Core(module);
  }

  // Views made afresh for each use: the memory may have grown.
  view() {
    return new DataView(this.module.HEAPU8.buffer);
  }

  // The double at this address: its number, its sign bit read from its
  // bytes (a NaN's sign survives no JavaScript arithmetic), and its "%6.3f"
  // text, padding and all, taken at once, before the module reuses the place.
  double(address) {
    const view = this.view();
    return {
      number: view.getFloat64(address, true),
      negative: (view.getUint8(address + 7) & 0x80) !== 0,
      fixed: this.format(address),
    };
  }

  format(address) {
    const text = this.module._coilcalc_format(address);
    const bytes = this.module.HEAPU8;
    let end = text;
    while (bytes[end] !== 0) {
      ++end;
    }
    return cp866.decode(bytes.subarray(text, end));
  }

  writeText(text) {
    const units = text.length;
    const at = this.module._coilcalc_text(units);
    const view = this.view();
    for (let i = 0; i < units; ++i) {
      view.setUint16(at + 2 * i, text.charCodeAt(i), true);
    }
    return units;
  }

  // The code page 866 bytes the console reads for typed text.
  bytesOf(text) {
    const size = this.module._coilcalc_typed_bytes(this.writeText(text));
    const at = this.module._coilcalc_bytes();
    return this.module.HEAPU8.slice(at, at + size);
  }

  // Reads a field's text as its answer: the value, the line's size in
  // bytes and the part of it kept, and whether the conversion overflows.
  // The value stays in the module for compute().
  readAnswer(field, text) {
    const at = this.module._coilcalc_read_answer(FIELDS.indexOf(field), this.writeText(text));
    const view = this.view();
    const keptSize = view.getUint32(at + 12, true);
    return {
      value: this.double(at),
      lineSize: view.getUint32(at + 8, true),
      keptSize,
      kept: cp866.decode(this.module.HEAPU8.subarray(at + 20, at + 20 + keptSize)),
      overflow: view.getUint32(at + 16, true) !== 0,
    };
  }

  // One iteration with the answers read last, or with their angle replaced
  // by whole degrees.
  compute(degrees) {
    const at = degrees === undefined ? this.module._coilcalc_compute() : this.module._coilcalc_compute_at(degrees);
    const view = this.view();
    const quantities = {};
    QUANTITIES.forEach((name, i) => {
      quantities[name] = this.double(at + 8 * i);
    });
    const report = { quantities, squareRootMessages: view.getInt32(at + 112, true), fault: null };
    if (view.getInt32(at + 116, true) !== 0) {
      report.fault = {
        condition: CONDITIONS[view.getInt32(at + 120, true)],
        step: view.getInt32(at + 124, true),
        operation: OPERATIONS[view.getInt32(at + 128, true)],
        left: this.double(at + 96),
        right: this.double(at + 104),
      };
    }
    return report;
  }
}
