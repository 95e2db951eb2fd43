// Starts the real program with its own configuration folder and DevTools port,
// and reaches both windows' pages over the DevTools protocol.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium, type Browser, type Page } from "playwright-core";
import { waitFor } from "./x11";

export const binary = process.env.QUILLORY_BINARY ?? "build/test/bin/quillory";
export const serviceOrigin = process.env.QUILLORY_SERVICE_ORIGIN ?? "http://127.0.0.1:47815";

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address() as { port: number };
      server.close(() => resolve(port));
    });
  });
}

export interface Exit {
  code: number | null;
  signal: NodeJS.Signals | null;
}

export class Program {
  readonly output: string[] = [];
  browser: Browser | null = null;
  private exited: Promise<Exit>;

  private constructor(
    readonly child: ChildProcess,
    readonly configHome: string,
    readonly devtoolsPort: number,
    private readonly ownsConfig: boolean,
  ) {
    child.stdout?.on("data", (d) => this.output.push(String(d)));
    child.stderr?.on("data", (d) => this.output.push(String(d)));
    this.exited = new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));
  }

  /**
   * Starts the program, this build's unless another executable is given; its
   * configuration home is a fresh folder unless one is given.
   */
  static async start(
    options: { configHome?: string; env?: Record<string, string>; executable?: string } = {},
  ): Promise<Program> {
    const configHome = options.configHome ?? mkdtempSync(join(tmpdir(), "quillory-e2e-"));
    const port = await freePort();
    const child = spawn(options.executable ?? binary, [], {
      env: {
        ...process.env,
        XDG_CONFIG_HOME: configHome,
        QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
        ...options.env,
      },
      stdio: ["ignore", "pipe", "pipe"],
    });
    return new Program(child, configHome, port, options.configHome === undefined);
  }

  /** Both pages, once they have loaded and the desktop object answers. */
  async pages(startMs = 20_000): Promise<{ main: Page; assistant: Page }> {
    if (!this.browser) {
      await waitFor("the DevTools endpoint", () => this.devtoolsReady(), startMs).catch(async (e) => {
        throw new Error(`${e.message}\n${this.output.join("")}`);
      });
      // Attaching to the pages takes long on a busy machine.
      this.browser = await chromium.connectOverCDP(`http://127.0.0.1:${this.devtoolsPort}`, {
        noDefaults: true,
        timeout: Math.max(startMs, 30_000),
      });
    }
    const find = async (assistant: boolean) =>
      waitFor(`the ${assistant ? "assistant" : "main"} page`, () =>
        this.browser!.contexts()
          .flatMap((c) => c.pages())
          .find((p) => p.url().startsWith("quillory://app/") && p.url().includes("assistant") === assistant),
      );
    const main = await find(false);
    const assistant = await find(true);
    for (const page of [main, assistant]) {
      await page.waitForFunction(() => document.getElementById("root")?.childElementCount);
    }
    return { main, assistant };
  }

  private devtoolsReady: () => boolean = (() => {
    let ready = false;
    let asking = false;
    return () => {
      if (!ready && !asking) {
        asking = true;
        fetch(`http://127.0.0.1:${this.devtoolsPort}/json/version`)
          .then((r) => (ready = r.ok))
          .catch(() => {})
          .finally(() => (asking = false));
      }
      return ready;
    };
  })();

  /** Resolves with the exit status, or rejects after the time. */
  async exit(ms = 10_000): Promise<Exit> {
    let timer: NodeJS.Timeout | undefined;
    const timeout = new Promise<never>((_, reject) => {
      timer = setTimeout(() => reject(new Error("The program did not exit")), ms);
    });
    try {
      return await Promise.race([this.exited, timeout]);
    } finally {
      clearTimeout(timer);
    }
  }

  /** Ends the program if it still runs, and removes its scratch configuration. */
  async stop(): Promise<void> {
    await this.browser?.close().catch(() => {});
    this.browser = null;
    if (this.child.exitCode === null && this.child.signalCode === null) {
      this.child.kill("SIGTERM");
      await this.exit().catch(() => {
        this.child.kill("SIGKILL");
        return this.exited;
      });
    }
    if (this.ownsConfig) rmSync(this.configHome, { recursive: true, force: true });
  }
}
