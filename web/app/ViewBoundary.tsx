import { Component, type ReactNode } from "react";

interface Props {
  children: ReactNode;
  /** A new value here (the next capture, the next word) tries the view again. */
  resetWith?: unknown;
}

interface State {
  failed: boolean;
  resetWith: unknown;
}

/** A view that fails while it renders is replaced by a short message, not by a blank window. */
export class ViewBoundary extends Component<Props, State> {
  state: State = { failed: false, resetWith: this.props.resetWith };

  static getDerivedStateFromProps(props: Props, state: State): Partial<State> | null {
    return Object.is(props.resetWith, state.resetWith) ? null : { failed: false, resetWith: props.resetWith };
  }

  static getDerivedStateFromError(): Partial<State> {
    return { failed: true };
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="notice" role="alert">
        This view could not be shown. Try again, or restart Quillory.
      </div>
    );
  }
}
