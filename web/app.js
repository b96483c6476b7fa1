// The page: draws the sheet's state as the module answers it and sends it
// what the user does. Every text of the sheet comes from the module, in
// the language chosen there; the few of the page's own are below.
'use strict';

const PAGE_TEXTS = {
  // [Spanish, English]
  stale: ['Resultados de datos anteriores', 'Results of earlier data'],
  copied: ['Copiado al portapapeles', 'Copied to the clipboard'],
  notCopied: ['Seleccione y copie el texto', 'Select and copy the text'],
  batchFile: ['Fichero CSV', 'CSV file'],
  batchSizing: ['Dimensionar cada tramo (Q, n, i)', 'Size each reach (Q, n, i)'],
  download: ['Descargar resultados', 'Download the results'],
  section: ['Sección', 'Section'],
  readout: ['Lectura del gráfico', 'Chart readout'],
  method: ['Método de cálculo', 'Calculation method'],
  size: ['Tamaño normalizado', 'Standard size'],
};

const $ = (id) => document.getElementById(id);
let M = null;
let session = null;
let state = null;
let worker = null;
let downloadUrl = null;
let batchFileName = '';

function pageText(key) {
  return PAGE_TEXTS[key][state && state.english ? 1 : 0];
}

// The decimal mark of the browser's language: 1.5 written in it.
function browserDecimal() {
  const written = (1.5).toLocaleString(navigator.language || 'es');
  return written.includes(',') ? ',' : '.';
}

function fillSelect(select, entries, index) {
  if (select.options.length !== entries.length ||
      entries.some((text, k) => select.options[k].text !== text)) {
    select.replaceChildren(...entries.map((text, k) => new Option(text, String(k))));
  }
  select.selectedIndex = index;
}

function setValue(input, text) {
  // Written only when it differs: the box being typed in keeps its caret.
  if (input.value !== text) input.value = text;
}

function styleBox(input, box, stale) {
  input.style.background = box.background;
  input.style.color = box.foreground;
  input.readOnly = !box.enabled;
  input.classList.toggle('result', !box.enabled);
  input.classList.toggle('marked', box.marked);
  input.classList.toggle('stale', stale && !box.enabled && box.text !== '-' && box.text !== '');
  input.setAttribute('aria-invalid', box.marked ? 'true' : 'false');
  input.title = box.marked ? box.refusal : (stale && !box.enabled ? pageText('stale') : '');
}

let builtGroups = '';

function buildGroups() {
  const key = JSON.stringify(state.groups.map((g) => g.rows.map((r) => r.row)));
  if (key === builtGroups) return;
  builtGroups = key;
  const container = $('groups');
  container.replaceChildren();
  state.groups.forEach((group, g) => {
    const fieldset = document.createElement('fieldset');
    fieldset.className = 'group' + (g === 0 ? ' left' : ' right');
    const legend = document.createElement('legend');
    legend.id = 'heading' + g;
    fieldset.append(legend);
    for (const { row } of group.rows) {
      const line = document.createElement('div');
      line.className = 'line';
      const label = document.createElement('label');
      label.htmlFor = 'box' + row;
      label.id = 'name' + row;
      const symbol = document.createElement('span');
      symbol.className = 'symbol';
      symbol.id = 'symbol' + row;
      const input = document.createElement('input');
      input.id = 'box' + row;
      input.dataset.row = String(row);
      input.autocomplete = 'off';
      input.spellcheck = false;
      input.setAttribute('aria-describedby', 'symbol' + row);
      line.append(label, symbol, input);
      fieldset.append(line);
    }
    container.append(fieldset);
  });
}

function render() {
  state = JSON.parse(session.state());
  document.documentElement.lang = state.english ? 'en' : 'es';
  $('caption').textContent = state.windowCaption;
  $('subtitle').textContent = state.subtitle;
  $('version').textContent = state.version;
  $('file-name').textContent = state.fileName;
  fillSelect($('language'), state.languages, state.language);
  fillSelect($('method'), state.methods, state.method);
  fillSelect($('size'), state.sizes, state.size);
  fillSelect($('friction'), state.frictions, state.friction);
  $('method-label').textContent = pageText('method');
  $('size-label').textContent = pageText('size');
  $('notice').textContent = state.notice;
  $('friction-caption').textContent = state.frictionCaption;
  $('viscosity-group').hidden = !state.viscosityShown;
  $('viscosity-caption').textContent = state.viscosityCaption;
  $('temperature-caption').textContent = state.temperatureCaption;
  setValue($('viscosity'), state.viscosity.text);
  setValue($('temperature'), state.temperature);
  buildGroups();
  const stale = state.modified;
  $('name0').textContent = state.boxes[0].name;
  setValue($('box0'), state.boxes[0].text);
  styleBox($('box0'), state.boxes[0], false);
  state.groups.forEach((group, g) => {
    $('heading' + g).textContent = group.heading;
    $('heading' + g).hidden = !group.heading;
    for (const { row, symbol } of group.rows) {
      const box = state.boxes[row];
      $('name' + row).textContent = box.name;
      $('symbol' + row).textContent = symbol;
      const input = $('box' + row);
      setValue(input, box.text);
      styleBox(input, box, stale);
    }
  });
  $('status').textContent = state.status;
  $('status').classList.toggle('stale', stale);
  $('second-depth').textContent = state.secondDepthNote;
  for (const key of ['calculate', 'open', 'save', 'units', 'report', 'summary', 'batch']) {
    const button = $(key);
    button.textContent = state.buttons[key].caption;
    button.disabled = !state.buttons[key].enabled && key !== 'units';
  }
  $('batch-title').textContent = state.buttons.batch.caption;
  $('batch-input-caption').textContent = pageText('batchFile');
  $('batch-sizing-caption').textContent = pageText('batchSizing');
  $('batch-cancel').textContent = state.texts.cancel;
  $('batch-download').textContent = pageText('download');
  renderUnits();
  renderPictures();
}

function renderUnits() {
  const panel = $('units-panel');
  panel.hidden = !state.unitsOpen;
  $('units').setAttribute('aria-expanded', String(state.unitsOpen));
  if (!state.unitsOpen || !state.unitLists) return;
  $('units-title').textContent = state.unitsCaption;
  const lists = $('unit-lists');
  if (lists.children.length !== state.unitLists.length) {
    lists.replaceChildren(...state.unitLists.map((_, k) => {
      const label = document.createElement('label');
      label.className = 'unit-list';
      const caption = document.createElement('span');
      caption.id = 'unit-caption' + (k + 1);
      const select = document.createElement('select');
      select.id = 'unit' + (k + 1);
      select.addEventListener('change', () => {
        session.chooseUnit(k + 1, select.selectedIndex);
        render();
      });
      const preview = document.createElement('span');
      preview.className = 'preview';
      preview.id = 'unit-preview' + (k + 1);
      label.append(caption, select, preview);
      return label;
    }));
  }
  state.unitLists.forEach((list, k) => {
    $('unit-caption' + (k + 1)).textContent = list.heading;
    fillSelect($('unit' + (k + 1)), list.entries, list.shown);
    $('unit-preview' + (k + 1)).textContent = list.preview;
  });
  $('units-accept').textContent = state.texts.accept;
}

function renderPictures() {
  $('section-figure').innerHTML = session.sectionSvg();
  $('chart').innerHTML = session.chartSvg();
  // The chart's numbered marks, their texts listed under it.
  const marks = [...$('chart').querySelectorAll('.mark-dot title')].map((t) => t.textContent);
  $('chart-marks').replaceChildren(...marks.map((text) => {
    const item = document.createElement('li');
    item.textContent = text;
    return item;
  }));
  $('chart-readout').setAttribute('aria-label', pageText('readout'));
}

// The chart's pointer readout: the values at the pointer's depth.
function chartPointer(event) {
  const svg = $('chart').querySelector('svg');
  if (!svg || !svg.dataset.plotHeight) return;
  const point = svg.createSVGPoint();
  point.x = event.clientX;
  point.y = event.clientY;
  const local = point.matrixTransform(svg.getScreenCTM().inverse());
  const top = Number(svg.dataset.top);
  const height = Number(svg.dataset.plotHeight);
  const ratio = Math.min(1, Math.max(0, 1 - (local.y - top) / height));
  const pointer = svg.querySelector('.pointer');
  const y = top + (1 - ratio) * height;
  pointer.setAttribute('y1', y);
  pointer.setAttribute('y2', y);
  pointer.setAttribute('visibility', 'visible');
  $('chart-readout').textContent = session.chartReadout(ratio);
}

async function copyText(text) {
  $('copied').hidden = !text;
  if (!text) return;
  $('copied-text').textContent = text;
  try {
    await navigator.clipboard.writeText(text);
    $('copied-title').textContent = pageText('copied');
  } catch (e) {
    $('copied-title').textContent = pageText('notCopied');
  }
}

function download(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function fileStem() {
  const title = (state.boxes[0].text || '').trim().replace(/[\\/:*?"<>|]+/g, '_');
  return title && title !== '-' ? title : 'Tubrix';
}

// A worker built from the module's text and the worker's function, so that
// no second file is fetched (file:// forbids it); the batch runs here in
// steps when the browser has no worker for such a page.
function startWorker() {
  const source = `const createTubrixModule = (${tubrixBundle.toString()})();\n` +
    `(${tubrixWorkerMain.toString()})(createTubrixModule, self);\n`;
  try {
    return new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
  } catch (e) {
    const page = { onmessage: null, postMessage: null, terminate() {} };
    const scope = { postMessage: (data) => page.onmessage && page.onmessage({ data }) };
    tubrixWorkerMain(() => Promise.resolve(M), scope);
    page.postMessage = (data) => scope.onmessage({ data });
    return page;
  }
}

function runBatch(file) {
  file.arrayBuffer().then((input) => {
    if (!worker) {
      worker = startWorker();
      worker.onmessage = batchMessage;
    }
    $('batch-summary').textContent = '';
    $('batch-download').hidden = true;
    $('batch-progress').value = 0;
    $('batch-rows').textContent = state.texts.batchRunning;
    $('batch-cancel').disabled = false;
    $('batch-file').disabled = true;
    batchFileName = file.name;
    worker.postMessage({
      type: 'start', input, units: session.unitPositions(), friction: session.frictionKey(),
      sizing: $('batch-sizing').checked,
      language: state.english ? 1 : 0,
    }, [input]);
  });
}

function batchMessage(event) {
  const message = event.data;
  if (message.type === 'progress') {
    $('batch-progress').value = message.fraction;
    $('batch-rows').textContent = state.texts.batchRows.replace('%1', String(message.rows));
    return;
  }
  $('batch-cancel').disabled = true;
  $('batch-file').disabled = false;
  $('batch-summary').textContent = message.summary;
  if (downloadUrl) URL.revokeObjectURL(downloadUrl);
  downloadUrl = URL.createObjectURL(new Blob([message.output], { type: 'text/csv' }));
  const link = $('batch-download');
  link.href = downloadUrl;
  link.download = batchFileName.replace(/\.csv$/i, '') + ($('batch-sizing').checked ? '_dimensionado.csv' : '_resultados.csv');
  link.hidden = false;
  link.focus();
}

function wire() {
  const act = (action) => (event) => { action(event); render(); };
  $('language').addEventListener('change', act(() => session.chooseLanguage($('language').selectedIndex)));
  $('method').addEventListener('change', act(() => session.chooseMethod($('method').selectedIndex)));
  $('size').addEventListener('change', act(() => session.chooseSize($('size').selectedIndex)));
  $('friction').addEventListener('change', act(() => session.chooseFriction($('friction').selectedIndex)));
  $('viscosity').addEventListener('input', act(() => session.editViscosity($('viscosity').value)));
  $('temperature').addEventListener('input', act(() => session.editTemperature($('temperature').value)));
  $('box0').addEventListener('input', act(() => session.editBox(0, $('box0').value)));
  $('groups').addEventListener('input', (event) => {
    const row = event.target.dataset.row;
    if (row === undefined || event.target.readOnly) return;
    session.editBox(Number(row), event.target.value);
    render();
  });
  $('groups').addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && event.target.dataset.row !== undefined) {
      session.calculate();
      render();
    }
  });
  $('calculate').addEventListener('click', act(() => session.calculate()));
  $('open').addEventListener('click', () => $('open-file').click());
  $('open-file').addEventListener('change', async () => {
    const file = $('open-file').files[0];
    if (!file) return;
    const path = '/tmp/' + file.name.replace(/\//g, '_');
    M.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    session.openFile(path);
    M.FS.unlink(path);
    $('open-file').value = '';
    render();
  });
  $('save').addEventListener('click', () => {
    if (session.saveFile()) download(M.FS.readFile('/tmp/Tubrix-save.Tubrix'), fileStem() + '.Tubrix', 'application/octet-stream');
    render();
  });
  $('report').addEventListener('click', () => { copyText(session.copyReport()); render(); });
  $('summary').addEventListener('click', () => { copyText(session.copySummary()); render(); });
  $('units').addEventListener('click', () => {
    if (state.unitsOpen) session.closeUnits(false);
    else session.openUnits();
    render();
    if (state.unitsOpen) {
      $('units-panel').scrollIntoView({ block: 'nearest' });
      $('unit1').focus({ preventScroll: true });
    }
  });
  for (let k = 0; k < 3; ++k) $('preset-' + k).addEventListener('click', act(() => session.applyPreset(k)));
  $('units-accept').addEventListener('click', act(() => session.closeUnits(true)));
  $('units-leave').addEventListener('click', act(() => session.closeUnits(false)));
  $('batch').addEventListener('click', () => {
    const panel = $('batch-panel');
    panel.hidden = !panel.hidden;
    $('batch').setAttribute('aria-expanded', String(!panel.hidden));
    if (!panel.hidden) {
      panel.scrollIntoView({ block: 'nearest' });
      $('batch-file').focus({ preventScroll: true });
    }
  });
  $('batch-file').addEventListener('change', () => {
    const file = $('batch-file').files[0];
    if (file) runBatch(file);
  });
  $('batch-cancel').addEventListener('click', () => worker && worker.postMessage({ type: 'cancel' }));
  $('chart').addEventListener('pointermove', chartPointer);
}

async function main() {
  M = await tubrixBundle()();
  const now = new Date();
  session = new M.PageSession(browserDecimal(), now.getFullYear(), now.getMonth() + 1, now.getDate(),
    now.toLocaleDateString(navigator.language || 'es'));
  // The page speaks Spanish to a Spanish browser and English otherwise.
  if (!(navigator.language || 'es').toLowerCase().startsWith('es')) {
    const english = JSON.parse(session.state()).languages.indexOf('English');
    if (english >= 0) session.chooseLanguage(english);
  }
  wire();
  render();
  document.body.dataset.ready = 'true';
}

main();
