// A stand-in for the service's authenticated routes: each "METHOD route" answers with its own
// function of the body sent, and every exchange is kept. A route without an answer is a 404.
import type { Transport } from "../service/client";
import { abortable, response, type Exchange } from "./scriptedTransport";

export interface RoutedReply {
  status?: number;
  body?: unknown;
}

// The tests read the bodies they sent by their members.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Body = any;

type Answer = (body: Body) => RoutedReply | Promise<RoutedReply>;

export interface RoutedExchange {
  route: string;
  body: Body;
  headers: Record<string, string>;
}

export class RoutedService {
  readonly exchanges: RoutedExchange[] = [];
  private answers = new Map<string, Answer>();

  /** From now on "METHOD route" (without the "/api/native/v1/" prefix) answers like this. */
  on(route: string, answer: Answer | RoutedReply["body"]): this {
    this.answers.set(route, typeof answer === "function" ? (answer as Answer) : () => ({ body: answer }));
    return this;
  }

  /** Answers "METHOD route" like this unless it already has an answer. */
  fallback(route: string, answer: Answer | RoutedReply["body"]): this {
    return this.answers.has(route) ? this : this.on(route, answer);
  }

  /** "METHOD route" gets no answer until it is aborted. */
  hang(route: string): this {
    this.answers.set(route, () => new Promise<RoutedReply>(() => {}));
    return this;
  }

  /** The bodies sent to "METHOD route", in order. */
  sent(route: string): Body[] {
    return this.exchanges.filter((e) => e.route === route).map((e) => e.body);
  }

  readonly transport: Transport = async (url, init) => {
    const route = `${init.method} ${new URL(url).pathname.replace(/^\/api\/native\/(v1\/)?/, "")}`;
    const bodyText = init.body === undefined ? undefined : String(init.body);
    const body = bodyText === undefined ? undefined : JSON.parse(bodyText);
    const headers = { ...(init.headers as Record<string, string>) };
    this.exchanges.push({ route, body, headers });
    const exchange: Exchange = { url, init, headers, body, bodyText };
    const answer = this.answers.get(route) ?? (() => ({ status: 404, body: { error: `No route ${route}` } }));
    const reply = await Promise.race([answer(body), abortable<never>(init.signal!)]);
    const text = reply.body === undefined ? "" : JSON.stringify(reply.body);
    return response(exchange, init.signal!, reply.status ?? 200, text, {});
  };
}
