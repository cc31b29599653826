// Sound in Stillstep's browser build, in real headless chromium that (as
// phones and desktop browsers do) starts no sound before the player touches
// the page. What the page sends to its speakers is read through an analyser
// on the output.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {canvasPoint, openPage, setHidden, start, tapAudioOutput, tapButton, touch, waitFor, waitForState, waitFrames, waitQuietly}
  from './browser_support.mjs';

let env;
before(async () => { env = await start({autoplayPolicy: 'document-user-activation-required'}); });
after(async () => { await env.stop(); });

const HEARD = 0.01;     // a sample above this: something plays
const SILENT = 0.001;   // every sample below this: nothing plays

const contextState = (page) => page.evaluate(() => Module.audioOutput.context.state);
const peak = (page) => page.evaluate(() => window.audioTap.peak());

// Waits until something is heard from now on (after `action`, if given).
async function waitHeard(page, action) {
  await page.evaluate(() => window.audioTap.reset());
  if (action) await action();
  await waitFor(page, (level) => window.audioTap.peak() > level, HEARD);
}

// Waits until what played before has died away: the output stays silent
// over 4096 frames it plays (a moment the output ran dry and waited for the
// page is no silence of the sound: what is still to come plays after it).
async function waitQuiet(page) {
  await waitFor(page, (level) => {
    const tap = window.audioTap, played = Module.audioOutput.played;
    if (tap.quietFrom === undefined || tap.peak() >= level) {
      tap.quietFrom = played;
      tap.reset();
      return false;
    }
    return played - tap.quietFrom >= 4096;
  }, SILENT);
  await page.evaluate(() => { window.audioTap.quietFrom = undefined; });
}

// Waits until the output falls silent, then checks it stays so for 30 frames.
async function expectSilence(page, what) {
  await waitQuiet(page);
  await page.evaluate(() => window.audioTap.reset());
  await waitFrames(page, 30);
  const level = await peak(page);
  assert.ok(level < SILENT, `${what}: the output peaks at ${level}`);
  assert.equal(await contextState(page), 'running', `${what}: the output still runs`);
}

// Checks that nothing at all is heard during `action` and 30 frames after it.
async function expectSilentDuring(page, what, action) {
  await page.evaluate(() => window.audioTap.reset());
  await action();
  await waitFrames(page, 30);
  const level = await peak(page);
  assert.ok(level < SILENT, `${what}: the output peaks at ${level}`);
}

// Checks that `action`, started in silence, is heard within 60 frames of it.
async function expectHeardDuring(page, what, action) {
  await waitQuiet(page);
  await page.evaluate(() => window.audioTap.reset());
  await action();
  const from = await page.evaluate(() => window.stillstep.frame);
  await waitFor(page, ([level, until]) => window.audioTap.peak() > level || window.stillstep.frame >= until,
                [HEARD, from + 60]);
  const level = await peak(page);
  assert.ok(level > HEARD, `${what}: the output peaks at ${level}`);
}

// Checks that the output keeps playing over 30 frames (the music).
async function expectSound(page, what) {
  await waitHeard(page);
  for (let i = 0; i < 3; ++i) {
    await page.evaluate(() => window.audioTap.reset());
    await waitFrames(page, 10);
    const level = await peak(page);
    assert.ok(level > HEARD, `${what}: the output peaks at ${level} over 10 frames`);
  }
}

describe('sound', () => {
  test('starts at the first tap, follows the SOUND and MUSIC switches and stops in a hidden tab', async (t) => {
    const {context, page, problems} = await openPage(env, {before: tapAudioOutput});
    // Before any gesture the browser keeps the output stopped: nothing is asked of the game.
    const quiet = await waitQuietly(page, context, `(window.stillstep.frame >= 30 || window.stillstep.failed) &&
        JSON.stringify({failed: window.stillstep.failed, state: Module.audioOutput.context.state,
          blocks: Module.audioOutput.blocks, peak: window.audioTap.peak(),
          gesture: navigator.userActivation.hasBeenActive})`);
    assert.deepEqual(JSON.parse(quiet), {failed: null, state: 'suspended', blocks: 0, peak: 0, gesture: false});

    // A tap on the sky (no button there) starts the output; the title's music plays.
    const finger = await touch(page, context, await canvasPoint(page, 0.5, 0.3));
    await finger.release();
    await waitFor(page, () => Module.audioOutput.context.state === 'running');
    assert.equal(await page.evaluate(() => Module.audioOutput.context.sampleRate), 48000);
    await expectSound(page, 'the title');
    assert.equal((await page.evaluate(() => window.stillstep.status())).live.state, 'IS_TITLE');

    // MUSIC off: the title falls silent.
    await tapButton(page, context, 'Button_Settings');
    await tapButton(page, context, 'Button_Music');
    await expectSilence(page, 'music off');
    // SOUND off too: a button's tap (closing the panel) is silent.
    await tapButton(page, context, 'Button_Sound');
    await expectSilence(page, 'sound off');
    await expectSilentDuring(page, 'sound off, a button tapped', () => tapButton(page, context, 'Button_Settings'));
    // SOUND on again (MUSIC still off): the switch's own tap and every tap after it are heard.
    await tapButton(page, context, 'Button_Settings');
    await expectHeardDuring(page, 'sound on, its own tap', () => tapButton(page, context, 'Button_Sound'));
    for (let i = 0; i < 3; ++i) {
      await expectHeardDuring(page, `sound on, closing the panel (${i + 1})`, () => tapButton(page, context, 'Button_Settings'));
      await expectHeardDuring(page, `sound on, opening the panel (${i + 1})`, () => tapButton(page, context, 'Button_Settings'));
    }
    // MUSIC on: the music comes back.
    await tapButton(page, context, 'Button_Music');
    await expectSound(page, 'music on');

    // A hidden tab stops the output; shown again, it plays on.
    await setHidden(page, true);
    await waitFor(page, () => Module.audioOutput.context.state === 'suspended');
    const hiddenBlocks = await page.evaluate(() => Module.audioOutput.blocks);
    await waitFrames(page, 10);
    assert.equal(await page.evaluate(() => Module.audioOutput.blocks), hiddenBlocks, 'no blocks while hidden');
    await setHidden(page, false);
    await waitFor(page, () => Module.audioOutput.context.state === 'running');
    await expectSound(page, 'shown again');

    const figures = await page.evaluate(() => {
      const a = Module.audioOutput;
      return {output: a.output, blocks: a.blocks, late: a.late, blockFrames: a.blockFrames};
    });
    t.diagnostic(`audio through a ${figures.output}: blocks ${figures.blocks} of ${figures.blockFrames} frames, ` +
                 `${figures.late} times late`);
    // Where the page may run a worklet (this one may), SDL's blocks go through it.
    assert.equal(figures.output, 'worklet');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a page that may run no AudioWorklet plays through SDL\'s ScriptProcessorNode', async () => {
    // As a page served on a local network address without https is.
    const {context, page, problems} = await openPage(env, {
      before: async (p) => {
        await tapAudioOutput(p);
        await p.addInitScript(() => { Object.defineProperty(window, 'AudioWorkletNode', {value: undefined}); });
      },
    });
    await waitFor(page, () => window.stillstep.frame >= 30 || window.stillstep.failed);
    const finger = await touch(page, context, await canvasPoint(page, 0.5, 0.3));
    await finger.release();
    await waitFor(page, () => Module.audioOutput.context.state === 'running');
    await expectSound(page, 'the title');
    assert.equal(await page.evaluate(() => Module.audioOutput.output), 'script processor');
    assert.deepEqual(problems, []);
    await context.close();
  });

  const silentPages = [
    {name: 'without Web Audio', why: /this browser has no Web Audio/,
     script: () => {
       Object.defineProperty(window, 'AudioContext', {value: undefined});
       Object.defineProperty(window, 'webkitAudioContext', {value: undefined});
     }},
    {name: 'refusing an audio context', why: /the browser refused an audio context/,
     script: () => {
       Object.defineProperty(window, 'AudioContext', {value: function() { throw new Error('NotAllowedError'); }});
     }},
  ];
  for (const c of silentPages) {
    test(`a page ${c.name} plays on silently and says so once`, async () => {
      const lines = [];
      const {context, page, problems} = await openPage(env, {
        before: (p) => {
          p.on('console', (m) => { if (/audio/.test(m.text())) lines.push(m.text()); });
          return p.addInitScript(c.script);
        },
      });
      await waitFor(page, () => window.stillstep.frame >= 30 || window.stillstep.failed);
      assert.equal(await page.evaluate(() => window.stillstep.failed), null);
      assert.equal(await page.evaluate(() => typeof Module.audioOutput), 'undefined');
      await tapButton(page, context, 'Button_Start');
      await waitForState(page, 'IS_GAME_READY');
      await waitFrames(page, 10);
      assert.equal(lines.length, 1, lines.join('\n'));
      assert.match(lines[0], /audio: no sound device/);
      assert.match(lines[0], c.why);
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
});
