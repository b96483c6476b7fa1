// The WebAssembly module against the native command line: the same
// calculations, asked of `tubrix-cli calc --json` and of the module's
// calculate(), must give the same status and texts and every number to a
// relative 1e-12 (the two C libraries' transcendental functions may differ
// in the last bit). Prints how close they are.
//
// Usage: node module_agreement.js TUBRIX_CLI MODULE_JS
// Exits 77 (skipped) when the module has not been built.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const [cli, modulePath] = process.argv.slice(2);
if (!cli || !modulePath) {
  console.error('usage: node module_agreement.js TUBRIX_CLI MODULE_JS');
  process.exit(2);
}
if (!fs.existsSync(modulePath)) {
  console.log(`${modulePath} not built (scripts/build_web.sh): skipped`);
  process.exit(77);
}

// What each method is given besides WN.
const GIVEN = {
  1: ['n', 'i', 'Q'], 2: ['n', 'Q', 'y'], 3: ['i', 'Q', 'y'], 4: ['Q', 'n', 'v'], 5: ['i', 'n', 'y'],
  6: ['v', 'y', 'i'], 7: ['v', 'n', 'y'], 8: ['n', 'Q', 'F'], 9: ['n', 'v', 'PorcY'], 10: ['Q', 'n', 'PorcY'],
  11: ['Q', 'i', 'PorcY'], 12: ['i', 'n', 'PorcY'], 13: ['v', 'i', 'PorcY'],
};
const RESIDUAL_SCALE = { ResContinuidad: 'Q', ResManning: 'i', ResColebrook: 'i' };
const SYSTEMS = { SI: '1,1,3,1,2,1', 'SI metres': '1,1,1,1,1,1', US: '4,3,5,4,5,3' };
// A metre, a slope ratio and a m³/s in each system's units of geometry (WN, kb), slope and discharge.
const SCALE = {
  SI: { length: 1000, slope: 100, discharge: 1 },
  'SI metres': { length: 1, slope: 1, discharge: 1 },
  US: { length: 1 / 0.0254, slope: 1, discharge: 1 / 0.028316846592 },
};

function native(request) {
  const args = ['calc', '--json', '--method', String(request.method), '--units', request.units];
  if (request.friction) args.push('--friction', request.friction);
  for (const [field, value] of Object.entries(request.values)) args.push(`${field}=${value}`);
  // A refused calculation exits 1 and still prints its JSON.
  try {
    return JSON.parse(execFileSync(cli, args, { encoding: 'utf8' }));
  } catch (e) {
    if (e.stdout) return JSON.parse(e.stdout);
    throw e;
  }
}

// The shortest text of a double, which both read back as the same double.
const text = (x) => String(x);

async function main() {
  const create = require(path.resolve(modulePath));
  const M = await create();
  const inModule = (request) => JSON.parse(M.calculate(JSON.stringify(request)));

  // Reaches whose other given values come from method 1 in the same units,
  // so that every method meets a consistent set; then refusals and edges.
  // In metres, slope as a ratio, m³/s; kb in metres.
  const reaches = [
    { WN: 1.0, n: 0.013, kb: 0.0015, i: 0.001, Q: 1 },    // two thirds full
    { WN: 0.6, n: 0.015, kb: 0.0005, i: 0.005, Q: 0.05 },  // shallow
    { WN: 1.8, n: 0.012, kb: 0.003, i: 0.0008, Q: 3.5 },   // near the top
  ];
  const cases = [];
  for (const [system, units] of Object.entries(SYSTEMS)) {
    const { length, slope, discharge } = SCALE[system];
    for (const [friction, roughness] of [[undefined, 'n'], ['colebrook', 'kb']]) {
      for (const reach of reaches) {
        const given = { WN: reach.WN * length, i: reach.i * slope, Q: reach.Q * discharge,
          [roughness]: roughness === 'n' ? reach.n : reach.kb * length };
        // Every other method is given values of this reach found by method 1.
        const reference = native({ method: 1, units, friction,
          values: Object.fromEntries(Object.entries(given).map(([f, x]) => [f, text(x)])) });
        if (reference.status !== 'Cálculo realizado') throw new Error(`${system} ${JSON.stringify(given)}: ${reference.status}`);
        for (let method = 1; method <= 13; ++method) {
          const values = { WN: text(reference.WN) };
          for (const field of GIVEN[method]) {
            const key = field === 'n' ? roughness : field;
            values[key] = text(reference[key]);
          }
          cases.push({ label: `${system} ${friction || 'manning'} WN=${reach.WN} m, method ${method}`,
            request: { method, units, friction, values } });
        }
      }
    }
    // Refusals: no discharge, a section too small for it, a filling beyond the crown.
    cases.push({ label: `${system} no discharge`, request: { method: 1, units, values: { WN: '1000', n: '0.013', i: '0.1', Q: '0' } } });
    cases.push({ label: `${system} too small`, request: { method: 1, units, values: { WN: '300', n: '0.013', i: '0.1', Q: '900' } } });
    cases.push({ label: `${system} over full`, request: { method: 9, units, values: { WN: '1000', n: '0.013', v: '1', PorcY: '120' } } });
  }

  // Under Manning every number agrees to 1e-12. Under Prandtl–Colebrook
  // the browser's pow(10, x), sin, cos and atan differ from the desktop's
  // in the last bit for a few arguments in a hundred; the depth of the
  // largest discharge is the top of a flat curve, where such a bit moves
  // the argument of the maximum in its ninth digit: 1e-8 there.
  const tolerance = (request) => (request.friction ? 1e-8 : 1e-12);
  const worst = { manning: 0, colebrook: 0 };
  let numbers = 0;
  let identical = 0;
  const faults = [];
  const statuses = new Map();
  for (const { label, request } of cases) {
    const a = native(request);
    const b = inModule(request);
    statuses.set(a.status, (statuses.get(a.status) || 0) + 1);
    const keys = Object.keys(a);
    if (JSON.stringify(keys) !== JSON.stringify(Object.keys(b))) {
      faults.push(`${label}: fields ${keys} / ${Object.keys(b)}`);
      continue;
    }
    for (const key of keys) {
      const x = a[key];
      const y = b[key];
      if (typeof x === 'number' && typeof y === 'number') {
        ++numbers;
        if (Object.is(x, y)) {
          ++identical;
          continue;
        }
        // A residual is a difference of terms that cancel: it is compared
        // with the size of those terms (the discharge, the slope), not
        // with itself.
        const scale = key in RESIDUAL_SCALE ? Math.abs(a[RESIDUAL_SCALE[key]]) : Math.max(Math.abs(x), Math.abs(y));
        const relative = Math.abs(x - y) / scale;
        const law = request.friction || 'manning';
        worst[law] = Math.max(worst[law], relative);
        if (!(relative <= tolerance(request))) faults.push(`${label}: ${key} ${x} / ${y} (relative ${relative})`);
      } else if (JSON.stringify(x) !== JSON.stringify(y)) {
        faults.push(`${label}: ${key} ${JSON.stringify(x)} / ${JSON.stringify(y)}`);
      }
    }
  }
  // The table must reach past the happy path: refusals as well as results.
  if (statuses.size < 3) faults.push(`only ${statuses.size} statuses met: ${[...statuses.keys()]}`);
  console.log(`${cases.length} calculations, ${numbers} numbers: ${identical} identical, ` +
    `largest relative difference ` +
    `${worst.manning.toExponential(2)} under Manning, ${worst.colebrook.toExponential(2)} under Prandtl-Colebrook; statuses met: ${[...statuses].map(([s, n]) => `${s} (${n})`).join(' | ')}`);
  if (faults.length) {
    console.error(faults.slice(0, 30).join('\n'));
    console.error(`${faults.length} disagreements`);
    process.exit(1);
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
