// Runs the calculator, the console program itself built for WebAssembly, the
// way a console runs it: a fresh instance for every run, as a process, with
// the answers on standard input, each read returning one line, as a terminal
// does, and standard output and error taken in the order they are written.

import createCalculator from "./calculator.js";

const LINE_FEED = new Uint8Array([0x0a]);
// The program writes code page 866, as it does to every file and pipe.
const decoder = new TextDecoder("ibm866");

// One piece of what the console would show: the program's output, its
// error output, or an answer as typed, with the line end the terminal echoes.
function piece(kind, text) {
  return { kind, text };
}

// The compiled module, fetched once; the core and every run instantiate it.
export async function compileCalculator(url = new URL("calculator.wasm", import.meta.url)) {
  const response = await fetch(url);
  if (!response.ok) {
    throw new Error(`calculator.wasm: ${response.status} ${response.statusText}`);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

// An instance of the compiled module with these streams.
export function createInstance(compiled, streams) {
  return createCalculator({
    streams,
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(compiled, imports).then((created) => receive(created));
      return {};
    },
  });
}

export class Program {
  // `encode` gives the bytes the console reads for an answer's text.
  constructor(module, encode) {
    this.module = module;
    this.encode = encode;
  }

  // The bytes of an answer's line as the console reads it.
  lineOf(answer) {
    return concatenate([this.encode(answer), LINE_FEED]);
  }

  // Runs the program once with these answers, one a line, and nothing after
  // them: what the console shows (pieces in order, the answers among them)
  // and the exit status.
  async run(answers) {
    const lineOf = (answer) => this.lineOf(answer);
    const pieces = [];
    let next = 0;
    let line = new Uint8Array(0);

    const append = (kind, text) => {
      const last = pieces[pieces.length - 1];
      if (last !== undefined && last.kind === kind && kind !== "answer") {
        last.text += text;
      } else {
        pieces.push(piece(kind, text));
      }
    };
    const streams = {
      read(size) {
        if (line.length === 0) {
          if (next === answers.length) {
            return line;  // the end of the input
          }
          append("answer", answers[next] + "\n");
          line = lineOf(answers[next]);
          ++next;
        }
        const bytes = line.subarray(0, size);
        line = line.subarray(bytes.length);
        return bytes;
      },
      write(fd, bytes) {
        append(fd === 1 ? "output" : "error", decoder.decode(bytes));
      },
    };
    const instance = await createInstance(this.module, streams);
    const status = instance.callMain([]);
    return { pieces, status };
  }
}

export function concatenate(chunks) {
  const all = new Uint8Array(chunks.reduce((size, chunk) => size + chunk.length, 0));
  let at = 0;
  for (const chunk of chunks) {
    all.set(chunk, at);
    at += chunk.length;
  }
  return all;
}

// The lines the last iteration printed: the program's output after the last
// answer, up to the prompt that follows them (prompts end without a line
// end). None when the run stopped before printing them.
export function lastResultLines(pieces) {
  let text = "";
  for (let i = pieces.length - 1; i >= 0 && pieces[i].kind !== "answer"; --i) {
    if (pieces[i].kind === "output") {
      text = pieces[i].text + text;
    }
  }
  const end = text.lastIndexOf("\n");
  return end < 0 ? [] : text.slice(0, end).split("\n");
}

// The transcript as text: a carriage return before a line end shows as
// nothing on a console, so it is left out.
export function transcriptText(pieces) {
  return pieces.map((p) => p.text).join("").replace(/\r\n/g, "\n");
}
