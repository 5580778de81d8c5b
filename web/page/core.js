// The core through its C interface (web/interface.cpp): one instance of the
// calculator's module, kept for the whole visit, whose main never runs. It
// reads answers as the console does, computes iterations and formats values;
// the page only shows what it returns.

import { createInstance } from "./program.js";

// The page's fields, by the ids of their elements; the interface numbers
// them in the same order (checked when the core starts).
export const FIELDS = ["r1", "r2", "voltage", "current", "angle"];

// Where the interface's structures hold their members, in bytes (pinned by
// static_assert in web/interface.cpp).
const LAYOUT = {
  reading: { value: 0, lineSize: 8, keptSize: 12, overflow: 16, decimalComma: 20, kept: 24 },
  report: {
    quantities: 0,
    left: 96,
    right: 104,
    squareRootMessages: 112,
    faulted: 116,
    condition: 120,
    step: 124,
    operation: 128,
  },
};

const cp866 = new TextDecoder("ibm866");
const utf8 = new TextDecoder("utf-8");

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
    // What the numbers the core returns mean, in its own order.
    this.quantities = this.names(module._coilcalc_quantity_names());
    this.conditions = this.names(module._coilcalc_condition_names());
    this.operations = this.names(module._coilcalc_operation_names());
    this.conversions = {
      newRun: this.names(module._coilcalc_conversion_order(0)),
      continuedRun: this.names(module._coilcalc_conversion_order(1)),
    };
    const fields = this.names(module._coilcalc_field_names());
    if (fields.join() !== FIELDS.join()) {
      throw new Error(`the core numbers the fields ${fields.join(", ")}`);
    }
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
    return this.text(this.module._coilcalc_format(address));
  }

  // The zero-terminated text at this address.
  text(address) {
    return cp866.decode(this.module.HEAPU8.subarray(address, this.end(address)));
  }

  // The address of the zero byte that ends the text at this address.
  end(address) {
    const bytes = this.module.HEAPU8;
    let end = address;
    while (bytes[end] !== 0) {
      ++end;
    }
    return end;
  }

  // The names of a list at this address, each zero-terminated, the list
  // ended by an empty one.
  names(address) {
    const names = [];
    for (let at = address; this.module.HEAPU8[at] !== 0; at = this.end(at) + 1) {
      names.push(this.text(at));
    }
    return names;
  }

  // The fields in the order the console takes their values, which decides
  // the answer whose overflow stops it: of a new run, or of a continued one.
  conversionOrder(continuing) {
    return continuing ? this.conversions.continuedRun : this.conversions.newRun;
  }

  // A zero-terminated UTF-8 text of the module's, at this address.
  text(address) {
    const bytes = this.module.HEAPU8;
    let end = address;
    while (bytes[end] !== 0) {
      ++end;
    }
    return utf8.decode(bytes.subarray(address, end));
  }

  // The words under a field after readAnswer: what the console says of that
  // answer on a terminal, or the value it read.
  hint(field) {
    return this.text(this.module._coilcalc_hint(FIELDS.indexOf(field))).trimEnd();
  }

  // Why the console stops on the answers read last, in its lines, and the
  // fields to change; null when it does not stop.
  explanation() {
    const lines = this.text(this.module._coilcalc_explanation()).split("\n").filter((line) => line !== "");
    if (lines.length === 0) {
      return null;
    }
    const change = this.module._coilcalc_answers_to_change();
    return { lines, fields: FIELDS.filter((_, i) => (change & (1 << i)) !== 0) };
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
  // bytes and the part of it kept, whether the conversion overflows, and
  // whether a comma ends the number where a point would make another.
  // The value stays in the module for compute().
  readAnswer(field, text) {
    const at = this.module._coilcalc_read_answer(FIELDS.indexOf(field), this.writeText(text));
    const view = this.view();
    const { value, lineSize, keptSize, overflow, decimalComma, kept } = LAYOUT.reading;
    const size = view.getUint32(at + keptSize, true);
    return {
      value: this.double(at + value),
      lineSize: view.getUint32(at + lineSize, true),
      keptSize: size,
      kept: cp866.decode(this.module.HEAPU8.subarray(at + kept, at + kept + size)),
      overflow: view.getUint32(at + overflow, true) !== 0,
      decimalComma: view.getUint32(at + decimalComma, true) !== 0,
    };
  }

  // The direction in which the coil current lies for the answers read
  // last, 90° − φ, in degrees.
  coilCurrentDirection() {
    return this.double(this.module._coilcalc_coil_current_direction());
  }

  // One iteration with the answers read last, or with their angle replaced
  // by whole degrees.
  compute(degrees) {
    const at = degrees === undefined ? this.module._coilcalc_compute() : this.module._coilcalc_compute_at(degrees);
    const view = this.view();
    const place = LAYOUT.report;
    const quantities = {};
    this.quantities.forEach((name, i) => {
      quantities[name] = this.double(at + place.quantities + 8 * i);
    });
    const report = { quantities, squareRootMessages: view.getInt32(at + place.squareRootMessages, true), fault: null };
    if (view.getInt32(at + place.faulted, true) !== 0) {
      report.fault = {
        condition: this.conditions[view.getInt32(at + place.condition, true)],
        step: view.getInt32(at + place.step, true),
        operation: this.operations[view.getInt32(at + place.operation, true)],
        left: this.double(at + place.left),
        right: this.double(at + place.right),
      };
    }
    return report;
  }
}
