// The batch's worker: the module runs the CSV file one chunk of rows per
// task, so that a Cancel from the page is heard between two chunks, and
// posts its progress after each. The page builds the worker from this
// function's text and the module's (see app.js), which works from a web
// server and from a folder opened as file:// alike.
'use strict';

function tubrixWorkerMain(createModule, scope) {
  const ready = createModule();
  let run = null;
  scope.onmessage = async (event) => {
    const message = event.data;
    const M = await ready;
    if (message.type === 'cancel') {
      if (run) run.cancel();
      return;
    }
    if (message.type !== 'start' || run) return;
    const input = '/tmp/batch-input.csv';
    const output = '/tmp/batch-output.csv';
    M.FS.writeFile(input, new Uint8Array(message.input));
    run = new M.PageBatch(input, output, message.units, message.friction, Boolean(message.sizing));
    const step = () => {
      const more = run.step();
      scope.postMessage({ type: 'progress', rows: run.rows(), fraction: run.fraction() });
      if (more) {
        setTimeout(step, 0);
        return;
      }
      const bytes = M.FS.readFile(output);
      const summary = run.summaryText(message.language);
      run.delete();
      run = null;
      M.FS.unlink(input);
      M.FS.unlink(output);
      scope.postMessage({ type: 'done', output: bytes.buffer, summary }, [bytes.buffer]);
    };
    step();
  };
}
