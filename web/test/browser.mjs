// The browser that the page's tests drive: Debian's Chromium, headless, through playwright-core,
// with every request that would leave the page's file recorded so that a test can fail on it.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const webBuild = resolve(root, process.env.WEB_BUILD || 'build-web');
export const pagePath = join(webBuild, 'receipt-bundler.html');
export const pageUrl = pathToFileURL(pagePath).href;
export const screenshots = join(webBuild, 'screenshots');
// The native command line that the page's answers are compared with.
export const executable = resolve(root, process.env.RB_EXECUTABLE || 'build/receipt-bundler');
const kChromium = process.env.CHROMIUM || '/usr/bin/chromium';

// The schemes a page that runs from disk may use: its own file, the Worker's Blob and data URLs.
const kLocalSchemes = ['file:', 'blob:', 'data:'];

// Starts the browser; returns {browser, open(viewport) -> {page, requests}}.
export async function startBrowser() {
  if (!existsSync(pagePath)) throw new Error(`${pagePath} is missing: run make web`);
  const browser = await chromium.launch({ executablePath: kChromium, headless: true,
                                          args: ['--no-sandbox'] });
  async function open(viewport = { width: 1280, height: 900 }) {
    const context = await browser.newContext({ viewport, acceptDownloads: true });
    const page = await context.newPage();
    const outside = [];
    const errors = [];
    context.on('request', (request) => {
      if (!kLocalSchemes.includes(new URL(request.url()).protocol)) outside.push(request.url());
    });
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
    await page.goto(pageUrl);
    await page.evaluate(() => window.receiptBundler.ready());
    return { page, context, outside, errors };
  }
  return { browser, open };
}

// Returns what the native command line writes for the arguments on the file: {status, stdout,
// stderr}, and raw, standard output's bytes.
export function runNative(args, input) {
  try {
    const raw = execFileSync(executable, args, { input, stdio: ['pipe', 'pipe', 'pipe'] });
    return { status: 0, stdout: raw.toString(), raw, stderr: '' };
  } catch (error) {
    if (error.status === null || error.status === undefined) throw error;
    return { status: error.status, stdout: error.stdout.toString(), raw: error.stdout,
             stderr: error.stderr.toString() };
  }
}

export function screenshotPath(name) {
  mkdirSync(screenshots, { recursive: true });
  return join(screenshots, name);
}
